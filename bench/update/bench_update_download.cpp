// Downloads a 200 MB archive from a loopback HTTPS server with the progress dialog updated
// after every read, and `curl -o` from the same server in the same run; prints throughput,
// their ratio and the peak memory.
//   xvfb-run -a build/bench/bench_update_download [megabytes] [rounds]
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/progdlg.h>

#include "app/update/download.h"
#include "app/update/update_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/update/support/test_servers.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the peak resident set size that getrusage reports for `who`. On Linux ru_maxrss is in
// kibibytes and never goes down, so a reading taken after the last round covers every download
// before it.
long max_rss_kib(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss;
}

// Counts the dialog's updates on the way through.
struct CountingSink : velmo::ProgressSink {
    // Holds `inner` by reference, so the wrapped sink must outlive this one. In timed_download the
    // dialog is declared first and therefore destroyed last.
    explicit CountingSink(velmo::ProgressSink& inner) : inner(inner) {}
    // Counts every call before passing it on, whatever the percent. `updates` ends up as the
    // number of progress updates one download made.
    void update(int percent) override {
        ++updates;
        inner.update(percent);
    }
    velmo::ProgressSink& inner;
    long updates = 0;
};

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Sizes are decimal megabytes: the default 200 gives 200,000,000 bytes on the next line but
    // one. That matches the MB figures printed at the end.
    const std::uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::uint64_t size = megabytes * 1000 * 1000;

    // No wxIMPLEMENT_APP runs in this program, so a plain wxApp is installed before the toolkit is
    // started by hand.
    wxApp::SetInstance(new wxApp);
    // Only argv[0] reaches the toolkit, so the benchmark's own size and rounds arguments are never
    // parsed as toolkit options.
    int wx_argc = 1;
    if (!wxEntryStart(wx_argc, argv)) {
        std::fprintf(stderr, "Cannot start the GUI toolkit: run under xvfb-run\n");
        return 1;
    }

    // The loopback server generates `size` bytes for the archive route and announces them in
    // Content-Length. Both clients therefore fetch the same body.
    auto server = velmo::test::start_trusted_server();
    velmo::test::ScriptedResponse archive;
    archive.headers = {"Content-Length: " + std::to_string(size)};
    archive.generated_bytes = size;
    server->route("/apps/exam/app.zip", archive);
    const std::string url = server->url("/apps/exam/app.zip");
    // curl gets the same CA file through --cacert, so both clients check the server's certificate
    // against the same test authority.
    const auto options = velmo::test::trust_test_authority();
    velmo::test::TempDir dir;
    const auto ours_path = dir / "update.zip";
    const auto curl_path = dir / "curl.zip";

    // One timed download with a progress dialog (its creation not timed); returns the seconds
    // and the number of progress updates.
    auto timed_download = [&] {
        // A new dialog is made and destroyed in each round, so no round inherits the previous
        // dialog's state.
        velmo::ProgressDialogSink dialog("Downloading Update", "Downloading new version, please wait...");
        CountingSink sink(dialog);
        const auto start = Clock::now();
        const auto bytes = velmo::download_to_file(url, ours_path, sink, options);
        const double s = seconds_since(start);
        // A short body is only reported; its time still goes into the median.
        if (bytes != size) std::fprintf(stderr, "short download: %llu bytes\n", static_cast<unsigned long long>(bytes));
        return std::pair(s, sink.updates);
    };
    auto timed_curl = [&] {
        const std::string command = fmt::format("curl -sS --fail -o '{}' --cacert '{}' '{}'", curl_path.string(),
                                                options.ca_file.string(), url);
        const auto start = Clock::now();
        // std::system starts a shell, so curl's measured time includes starting the shell and curl
        // itself.
        const int rc = std::system(command.c_str());
        const double s = seconds_since(start);
        if (rc != 0) std::fprintf(stderr, "curl failed (%d)\n", rc);
        // The curl file is removed after each round, so every round writes it anew.
        std::filesystem::remove(curl_path);
        return s;
    };

    std::vector<double> ours, theirs;
    long updates = 0;
    // Taken after the server and toolkit are up, so the difference from the later reading shows
    // roughly what the downloads themselves added.
    const long rss_before = max_rss_kib(RUSAGE_SELF);
    for (int round = 0; round < rounds; ++round) {
        const auto [s, n] = timed_download();
        ours.push_back(s);
        // Overwritten each round, so the count printed is that of the last download.
        updates = n;
        theirs.push_back(timed_curl());
    }
    const long rss_after = max_rss_kib(RUSAGE_SELF);

    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    const double mb = static_cast<double>(size) / 1e6;
    // The median sits at index size/2: for the default 3 rounds that is the middle value, and for
    // an even count it is the upper of the two middle ones. For example, 200 MB over a 0.5 s
    // median gives 400 MB/s.
    const double ours_rate = mb / ours[ours.size() / 2];
    const double theirs_rate = mb / theirs[theirs.size() / 2];
    fmt::print("archive: {} MB, median of {} rounds, reads of at most {} bytes\n", megabytes, rounds,
               velmo::DOWNLOAD_CHUNK_SIZE);
    fmt::print("download_to_file + progress dialog: {:.2f} s, {:.0f} MB/s ({} sink updates)\n",
               ours[ours.size() / 2], ours_rate, updates);
    fmt::print("curl -o, same server:               {:.2f} s, {:.0f} MB/s\n", theirs[theirs.size() / 2], theirs_rate);
    fmt::print("throughput ratio (ours / curl):     {:.2f}\n", ours_rate / theirs_rate);
    fmt::print("peak memory of this process (server and toolkit included): {:.1f} MB before the first "
               "download, {:.1f} MB after the last\n",
               rss_before / 1024.0, rss_after / 1024.0);

    // The server is stopped before the toolkit is cleaned up, mirroring the order in which they
    // were started.
    server.reset();
    wxEntryCleanup();
    return 0;
}
