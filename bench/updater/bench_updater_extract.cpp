// Unpacking an update of 2,000 files and 200 MB, against `unzip -o` on the same archive in the
// same run. Usage: bench_updater_extract [work folder] (default: the temporary folder).
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "updater/extract.h"

namespace fs = std::filesystem;

namespace {

constexpr int FILE_COUNT = 2000;
constexpr std::size_t TOTAL_BYTES = 200u * 1000 * 1000;

// Half noise, half words from a small vocabulary: deflate shrinks it about as much as it
// shrinks programs and libraries, so inflating costs what it costs on a real update.
std::string make_content(std::mt19937_64& random, std::size_t size) {
    static const char* const WORDS[] = {"question", "answer  ", "choice  ", "update  ",
                                        "library ", "0x7f3a00", "\x01\x02\x03\x04...", "score\n  "};
    std::string s;
    s.reserve(size + 8);
    while (s.size() < size) {
        const std::uint64_t r = random();
        if (r & 1) {
            s.append(reinterpret_cast<const char*>(&r), 8);
        } else {
            s.append(WORDS[(r >> 1) % 8], 8);
        }
    }
    s.resize(size);
    return s;
}

// Returns the number of bytes the archive unpacks to.
std::size_t build_archive(const fs::path& path) {
    std::size_t total = 0;
    std::mt19937_64 random(42);
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) throw std::runtime_error("cannot create the archive");
    std::deque<std::string> contents;  // libzip reads them at zip_close
    for (int i = 0; i < FILE_COUNT; ++i) {
        // Sizes from 20% to 180% of the mean, summing to about TOTAL_BYTES.
        const std::size_t mean = TOTAL_BYTES / FILE_COUNT;
        const std::size_t size = mean / 5 + (mean * 8 / 5) * static_cast<std::size_t>(i % 100) / 99;
        contents.push_back(make_content(random, size));
        const std::string name = "folder" + std::to_string(i % 40) + "/sub" + std::to_string(i % 7) +
                                 "/file" + std::to_string(i) + ".bin";
        zip_source_t* source = zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error(zip_strerror(archive));
        // The fastest level keeps building quick; inflating costs the same at any level.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        total += size;
    }
    if (zip_close(archive) != 0) throw std::runtime_error(zip_strerror(archive));
    return total;
}

double seconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) /
                          ("bench-updater-" + std::to_string(std::random_device()()));
    fs::create_directories(work);
    const fs::path archive = work / "update.zip";
    const fs::path ours = work / "updater-target";
    const fs::path theirs = work / "unzip-target";

    std::printf("building the archive ...\n");
    const std::size_t total = build_archive(archive);
    std::printf("archive: %d files, %.1f MB unpacked, %.1f MB packed\n", FILE_COUNT,
                static_cast<double>(total) / 1e6, static_cast<double>(fs::file_size(archive)) / 1e6);

    const auto run_ours = [&] {
        velmo::updater::extract_archive(archive, ours, "updater", [](const std::string&) {});
    };
    const std::string unzip_command = "unzip -o -q '" + archive.string() + "' -d '" + theirs.string() + "'";
    const auto run_unzip = [&] {
        if (std::system(unzip_command.c_str()) != 0) throw std::runtime_error("unzip failed");
    };

    constexpr int ROUNDS = 3;
    std::vector<double> ours_fresh, unzip_fresh, ours_over, unzip_over;
    for (int round = 0; round < ROUNDS; ++round) {
        fs::remove_all(ours);
        fs::remove_all(theirs);
        // Alternate who goes first, so that neither always meets a warmer cache.
        if (round % 2 == 0) {
            ours_fresh.push_back(seconds_of(run_ours));
            unzip_fresh.push_back(seconds_of(run_unzip));
            ours_over.push_back(seconds_of(run_ours));
            unzip_over.push_back(seconds_of(run_unzip));
        } else {
            unzip_fresh.push_back(seconds_of(run_unzip));
            ours_fresh.push_back(seconds_of(run_ours));
            unzip_over.push_back(seconds_of(run_unzip));
            ours_over.push_back(seconds_of(run_ours));
        }
    }

    const double of = median(ours_fresh), uf = median(unzip_fresh);
    const double oo = median(ours_over), uo = median(unzip_over);
    std::printf("median of %d rounds         updater    unzip -o   ratio\n", ROUNDS);
    std::printf("into an empty folder        %7.3f s  %7.3f s   %.2fx\n", of, uf, of / uf);
    std::printf("over an existing install    %7.3f s  %7.3f s   %.2fx\n", oo, uo, oo / uo);
    std::printf("target: within 1.20x of unzip -o\n");
    fs::remove_all(work);
    return 0;
}
