// Whole-file reads and saves against the real file system (POSIX). The saves run as an
// ordinary user, since root may write any file.
#include "app/platform/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/named_pipe.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/temp_dir.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::write_with_mode;

// lstat describes a symbolic link itself, not its target; a failed call records a test failure but
// still returns the zeroed struct.
struct stat stat_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st;
}
// Keeps the permission bits together with setuid, setgid and sticky, and drops the file-type bits.
unsigned mode_of(const fs::path& p) { return stat_of(p).st_mode & 07777; }
// What the symbolic link `p` holds, or "" when `p` is no link.
fs::path link_of(const fs::path& p) {
    std::error_code ec;
    return fs::read_symlink(p, ec);
}
std::size_t entries(const fs::path& folder) {
    // The directory iterator skips "." and "..", so a file left over from a save raises the count
    // above what the case made.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

const std::string LONG_NAME = std::string(245, 'x') + ".json";  // 250 bytes; a name may have 255

// One save as an ordinary user: `prepare` (in the child, in a folder of the case's own) makes
// the files and returns the path to save; `check` (in the parent) looks at what is on disk.
struct SaveCase {
    const char* name;
    std::function<fs::path(const fs::path& folder)> prepare;
    // The message is checked as this reason followed by the quoted path of the case's exam.json.
    std::string error;  // the expected error's reason (the file is exam.json); empty for success
    std::function<void(const fs::path& folder)> check;
    // When set, the save runs under a 1024-byte file size limit and writes 64 KiB, more than the
    // limit allows.
    bool disk_full = false;
};

// Every prepare and save runs in one child process under an ordinary user, which returns one
// result line per case; the parent then reads the lines in case order and runs each check on the
// folders the child left.
TEST(SaveFile, AsAnOrdinaryUserWritesTheNamedFileAndKeepsWhatWasSetOnIt) {
    const std::vector<SaveCase> cases = {
        {"read-only file",
         [](const fs::path& d) { write_with_mode(d / "exam.json", "old", 0444); return d / "exam.json"; },
         "Permission denied",
         [](const fs::path& d) {
             EXPECT_EQ(slurp(d / "exam.json"), "old");
             // A failed save leaves the contents, the mode and the folder's entry count as they
             // were.
             EXPECT_EQ(mode_of(d / "exam.json"), 0444u);
             EXPECT_EQ(entries(d), 1u);
         }},
        {"file only its owner may read",
         [](const fs::path& d) { write_with_mode(d / "exam.json", "old", 0600); return d / "exam.json"; },
         "",
         [](const fs::path& d) {
             EXPECT_EQ(slurp(d / "exam.json"), "new");
             EXPECT_EQ(mode_of(d / "exam.json"), 0600u);
             EXPECT_EQ(entries(d), 1u);
         }},
        {"symbolic links, relative then absolute, to a file in another folder",
         [](const fs::path& d) {
             fs::create_directory(d / "real");
             write_with_mode(d / "real" / "exam.json", "old", 0640);
             fs::create_symlink(d / "real" / "exam.json", d / "chain.json");
             fs::create_symlink("chain.json", d / "link.json");
             return d / "link.json";
         },
         "",
         [](const fs::path& d) {
             // Both links keep their targets: the save follows the chain and writes through to the
             // file in "real" instead of replacing a link.
             EXPECT_EQ(link_of(d / "link.json"), "chain.json");
             EXPECT_EQ(link_of(d / "chain.json"), d / "real" / "exam.json");
             EXPECT_EQ(slurp(d / "real" / "exam.json"), "new");
             EXPECT_EQ(mode_of(d / "real" / "exam.json"), 0640u);
             EXPECT_EQ(entries(d / "real"), 1u);
         }},
        {"symbolic link to a file not made yet",
         [](const fs::path& d) {
             fs::create_directory(d / "real");
             fs::create_symlink("real/exam.json", d / "link.json");
             return d / "link.json";
         },
         "",
         [](const fs::path& d) {
             EXPECT_EQ(link_of(d / "link.json"), "real/exam.json");
             // The file is created where the dangling link points, and the link itself is left
             // unchanged.
             EXPECT_EQ(slurp(d / "real" / "exam.json"), "new");
             EXPECT_EQ(mode_of(d / "real" / "exam.json"), 0640u) << "the default mode under umask 027";
         }},
        {"hard link",
         [](const fs::path& d) {
             write_with_mode(d / "exam.json", "old", 0644);
             fs::create_hard_link(d / "exam.json", d / "other name.json");
             return d / "exam.json";
         },
         "",
         [](const fs::path& d) {
             EXPECT_EQ(slurp(d / "exam.json"), "new");
             EXPECT_EQ(slurp(d / "other name.json"), "new");
             // Same inode and a link count of 2 show that the existing file was written in place,
             // so both names see the new contents.
             EXPECT_EQ(stat_of(d / "exam.json").st_ino, stat_of(d / "other name.json").st_ino);
             EXPECT_EQ(stat_of(d / "exam.json").st_nlink, 2u);
         }},
        {"writable file in a folder where no file may be created",
         [](const fs::path& d) {
             fs::create_directory(d / "shut");
             // The old contents are longer than "new", so the check also shows that the remainder
             // was cut off.
             write_with_mode(d / "shut" / "exam.json", "old, and longer than the new", 0620);
             // With mode 0555 no entry can be created in the folder, so the save can only succeed
             // by writing into the existing file.
             fs::permissions(d / "shut", static_cast<fs::perms>(0555));
             return d / "shut" / "exam.json";
         },
         "",
         [](const fs::path& d) {
             EXPECT_EQ(slurp(d / "shut" / "exam.json"), "new");
             EXPECT_EQ(mode_of(d / "shut" / "exam.json"), 0620u);
             EXPECT_EQ(entries(d / "shut"), 1u);
             // Gives the owner full rights on the folder again, since it was left without write
             // permission.
             fs::permissions(d / "shut", fs::perms::owner_all);
         }},
        {"new file with a 250-byte name",
         [](const fs::path& d) { return d / LONG_NAME; },
         "",
         [](const fs::path& d) {
             EXPECT_EQ(slurp(d / LONG_NAME), "new");
             EXPECT_EQ(mode_of(d / LONG_NAME), 0640u) << "the default mode under umask 027";
             EXPECT_EQ(entries(d), 1u);
         }},
        {"existing file with a 250-byte name",
         [](const fs::path& d) { write_with_mode(d / LONG_NAME, "old", 0600); return d / LONG_NAME; },
         "",
         [](const fs::path& d) {
             EXPECT_EQ(slurp(d / LONG_NAME), "new");
             EXPECT_EQ(mode_of(d / LONG_NAME), 0600u);
         }},
        {"full disk",
         [](const fs::path& d) { write_with_mode(d / "exam.json", "old", 0600); return d / "exam.json"; },
         "File too large",
         [](const fs::path& d) {
             // Exceeding the size limit fails the save, which leaves the original contents and
             // mode and adds no entry.
             EXPECT_EQ(slurp(d / "exam.json"), "old");
             EXPECT_EQ(mode_of(d / "exam.json"), 0600u);
             EXPECT_EQ(entries(d), 1u);
         },
         true},
        {"named pipe",
         [](const fs::path& d) { ::mkfifo((d / "exam.json").c_str(), 0600); return d / "exam.json"; },
         "Not a regular file",
         [](const fs::path& d) {
             // symlink_status looks at the entry itself; the rejected save leaves the pipe in
             // place as a pipe.
             EXPECT_TRUE(fs::is_fifo(fs::symlink_status(d / "exam.json")));
             EXPECT_EQ(entries(d), 1u);
         }},
    };

    test::TempDir dir;
    const auto run = test::run_as_ordinary_user(dir.path(), [&] {
        ::umask(027);
        std::ostringstream results;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // Each case gets its own folder, so entry counts and file names never mix between
            // cases.
            const fs::path folder = dir / ("case " + std::to_string(i));
            fs::create_directory(folder);
            const fs::path target = cases[i].prepare(folder);
            try {
                if (cases[i].disk_full) {
                    // The limit is scoped to this block, so only the oversized write runs under
                    // it.
                    test::FileSizeLimit limit(1024);
                    write_file_atomic(target, std::string(64 * 1024, 'x'));
                } else {
                    write_file_atomic(target, "new");
                }
                results << "saved\n";
            } catch (const IoError& e) {
                results << e.what() << "\n";
            }
        }
        return results.str();
    });
    // Skips instead of failing when no ordinary user is available to run the child.
    if (!run.ran) GTEST_SKIP() << "cannot run as an ordinary user: " << run.text;

    std::istringstream results(run.text);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const SaveCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / ("case " + std::to_string(i));
        std::string result;
        // Results come back in case order, one line each.
        std::getline(results, result);
        if (c.error.empty()) {
            EXPECT_EQ(result, "saved");
        } else {
            EXPECT_EQ(result, c.error + ": '" + (folder / "exam.json").string() + "'");
        }
        c.check(folder);
    }
}

TEST(SaveFile, RootKeepsTheOwnerGroupAndModeOfAnotherUsersFile) {
    // Changing a file's owner to another user requires root.
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    test::TempDir dir;
    const fs::path target = dir / "exam.json";
    // Root may write a read-only file: the system's rule, which the save follows.
    write_with_mode(target, "old", 0440);
    // Hands the file to a different user and group, so keeping them shows that the save does not
    // leave the file owned by root.
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    write_file_atomic(target, "new");
    EXPECT_EQ(slurp(target), "new");
    const struct stat st = stat_of(target);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The read-only mode 0440 is also kept after the save.
    EXPECT_EQ(st.st_mode & 07777, 0440u);
}

TEST(ReadFile, ReadErrorsAndWhatIsNoFileAreIoErrorsWithTheSystemsReason) {
    test::TempDir dir;
    // The bytes include a NUL, a CR LF pair and 0xff, and must come back unchanged, so the read
    // does no text conversion.
    const std::string bytes("a\0b\r\n\xff", 6);
    EXPECT_EQ(read_file(dir.write("exam.json", bytes)), bytes);

    // Reading the process's own memory at offset 0 fails after the open succeeded, as a
    // failing disk or a vanished network share does.
    fs::create_symlink("/proc/self/mem", dir / "mem.json");
    // A pipe with no writer; opening it for reading could block, which the helper detects.
    const test::NamedPipe pipe(dir / "pipe.json");
    fs::create_directory(dir / "folder.json");
    // Each case must fail with an IoError whose message is the system's reason followed by the
    // quoted path.
    const struct { fs::path path; std::string reason; } cases[] = {
        {dir / "mem.json", "Input/output error"},
        {pipe.path(), "Not a regular file"},
        {dir / "folder.json", "Is a directory"},
        {dir / "missing.json", "No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            read_file(c.path);
            // A read that succeeds fails the test, as does any other exception type in the second
            // handler.
            ADD_FAILURE() << c.path << " was read";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), c.reason + ": '" + c.path.string() + "'");
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.path << ": not an IoError: " << e.what();
        }
    }
    EXPECT_FALSE(pipe.stepped_in()) << "the read waited for a writer on the pipe";
}

}  // namespace
}  // namespace velmo
