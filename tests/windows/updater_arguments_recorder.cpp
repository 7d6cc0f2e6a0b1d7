// A stand-in for the updater in the process tests: it reads its arguments the way the updater
// does. Started as `updater_arguments_recorder <output> <args>...`, it writes the arguments
// after <output> to <output>, each as UTF-8 followed by a NUL byte. Started without arguments,
// it writes an empty <its own path>.started instead. Files appear complete or not at all.
#include <fstream>
#include <string>
#include <vector>

#include "updater/platform.h"

namespace platform = velmo::updater::platform;

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::arguments(argc, argv);
    std::filesystem::path target;
    std::string record;
    if (args.empty()) {
        target = platform::executable_path();
        target += ".started";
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
