// A stand-in for the updater in the process tests: it reads its arguments the way the updater
// does. With VELMO_RECORD_ARGUMENTS_TO set (the update client's tests, where it is started as
// updater.exe), it writes there the number of its arguments and then each argument, one per
// line. Otherwise, started as `updater_arguments_recorder <output> <args>...`, it writes the
// arguments after <output> to <output>, each as UTF-8 followed by a NUL byte. Started without arguments,
// it writes <its own path>.started instead, with its working folder and the temporary folder
// that it sees, one per line. Files appear complete or not at all.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "updater/platform.h"

namespace platform = velmo::updater::platform;

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::arguments(argc, argv);
    std::filesystem::path target;
    std::string record;
    if (const wchar_t* file = _wgetenv(L"VELMO_RECORD_ARGUMENTS_TO")) {
        target = std::filesystem::path(file);
        record = std::to_string(args.size()) + "\n";
        for (const std::string& arg : args) record += arg + "\n";
    } else if (args.empty()) {
        target = platform::executable_path();
        target += ".started";
        record = platform::path_to_utf8(std::filesystem::current_path()) + "\n" +
                 platform::path_to_utf8(platform::temp_dir()) + "\n";
    } else {
        target = platform::path_from_utf8(args[0]);
        for (std::size_t i = 1; i < args.size(); ++i) record += args[i] + '\0';
    }
    std::filesystem::path part = target;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
        if (!out.flush()) return 3;
    }
    platform::replace_file(part, target);
    return 0;
}
