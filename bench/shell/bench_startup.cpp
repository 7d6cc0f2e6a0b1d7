// Time from starting a program until its first top-level window is mapped, and its peak
// memory by then, for app and for a bare toolkit program, alternating in one run.
//
//   bench_startup [ROUNDS]                             the native app and bench_min_frame
//   bench_startup ROUNDS LAUNCHER APP MIN_FRAME        the programs started through LAUNCHER
//                                                      (Wine: bench/windows/bench_startup.sh)
//
// The moment of mapping is taken from the X server itself: the benchmark listens for MapNotify
// on the root window and matches the window's _NET_WM_PID to the child it started, so app
// needs no hook of any kind. Peak memory is VmHWM of /proc/<pid>/status right after the map.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double seconds;
    long peak_kb;
};

long window_pid(Display* display, Window w) {
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success && data && items == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

long peak_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// A launcher (Wine's loader) becomes the program's process: the pid stays the same.
struct Command {
    std::string launcher;  // empty: the program itself
    std::string program;
};

Sample run_once(Display* display, const Command& command, const std::filesystem::path& cwd) {
    std::filesystem::current_path(cwd);
    const std::string& program = command.program;
    std::vector<char*> argv;
    if (!command.launcher.empty()) argv.push_back(const_cast<char*>(command.launcher.c_str()));
    argv.push_back(const_cast<char*>(program.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror(program.c_str());
        std::exit(1);
    }
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent ev;
            XNextEvent(display, &ev);
            if (ev.type != MapNotify || ev.xmap.override_redirect) continue;
            if (window_pid(display, ev.xmap.window) != pid) continue;
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const long kb = peak_kb(pid);
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return {seconds, kb};
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended without showing a window\n", program.c_str());
            std::exit(1);
        }
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
    Command app{"", VELMO_APP}, min_frame{"", VELMO_MIN_FRAME};
    if (argc == 5) {
        app = {argv[2], argv[3]};
        min_frame = {argv[2], argv[4]};
    } else if (argc > 2) {
        std::fprintf(stderr, "usage: %s [ROUNDS [LAUNCHER APP MIN_FRAME]]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "No display: run it under xvfb-run -a\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    // A working directory without config.json, as on a first start.
    const auto cwd = std::filesystem::temp_directory_path() / "velmo-bench-startup";
    std::filesystem::create_directories(cwd);
    std::filesystem::remove(cwd / "config.json");

    std::vector<double> app_s, min_s, app_mb, min_mb;
    run_once(display, app, cwd);  // warm the file cache for both
    run_once(display, min_frame, cwd);
    for (int i = 0; i < rounds; ++i) {
        const Sample a = run_once(display, app, cwd);
        const Sample m = run_once(display, min_frame, cwd);
        app_s.push_back(a.seconds);
        min_s.push_back(m.seconds);
        app_mb.push_back(a.peak_kb / 1024.0);
        min_mb.push_back(m.peak_kb / 1024.0);
    }
    const double ta = median(app_s), tm = median(min_s), ma = median(app_mb), mm = median(min_mb);
    std::printf("start-up until the window is mapped (median of %d, alternating runs)\n", rounds);
    std::printf("  app:            %7.3f s  peak %6.1f MB\n", ta, ma);
    std::printf("  bare wx frame:  %7.3f s  peak %6.1f MB\n", tm, mm);
    std::printf("  time ratio:     %7.2fx   (target <= 1.30x)\n", ta / tm);
    std::printf("  memory extra:   %7.1f MB (target <= 15 MB)\n", ma - mm);
    std::filesystem::remove_all(cwd);
    XCloseDisplay(display);
    return 0;
}
