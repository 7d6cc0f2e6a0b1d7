// Start-up of app (placeholder until the shell lands).
int main() { return 0; }
