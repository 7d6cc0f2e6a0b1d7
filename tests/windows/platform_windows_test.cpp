// The Win32 platform layer against the real system: run as a Windows program (under Wine in CI).
#include "app/common/utf8.h"
#include "app/platform/platform.h"
#include "app/platform/windows_command_line.h"
#include "app/shell/startup.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/windows/wait_for_file.h"

namespace velmo::platform {
namespace {

using velmo::LanguageProbe;
using velmo::prepare_startup;

namespace fs = std::filesystem;

// These convert between the UTF-8 strings of the platform API and the UTF-16 strings that Win32
// calls take, through u8path and to_utf8.
std::wstring wide(const std::string& utf8) { return u8path(utf8).wstring(); }
std::string utf8(const std::wstring& text) { return to_utf8(fs::path(text)); }

// Restores an environment variable, also to "unset", when the test ends.
class SavedEnv {
public:
    // The value is read at construction: nullopt when the variable is unset.
    explicit SavedEnv(std::string name) : name_(std::move(name)), value_(get_env(name_)) {}
    ~SavedEnv() {
        // set_env with "" leaves the variable defined but empty, as SetThenGet shows, so removal
        // needs the Win32 call with a null value.
        if (value_) set_env(name_, *value_);
        else ::SetEnvironmentVariableW(wide(name_).c_str(), nullptr);
    }
    // Copying is off so that two objects never restore the same variable.
    SavedEnv(const SavedEnv&) = delete;
    SavedEnv& operator=(const SavedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> value_;
};

// Arguments that the quoting must carry through unchanged.
const std::vector<std::string> kHardArguments = {
    "plain",
    "two words",
    "",
    "tab\there",
    " ",
    "\"",
    "\"\"",
    "a\"b",
    "\"quoted\"",
    "say \"hi\" now",
    "a\\\\\"b",
    "back\\slash",
    "C:\\dir\\",
    "C:\\my dir\\",
    "a b\\\\",
    "\\",
    "\\\\server\\share\\",
    "trailing quote\"",
    "Sınav Öğrencisi ÇĞİÖŞÜ çğıöşü",
    "C:\\Users\\Ayşe Yılmaz\\AppData\\Local\\Temp\\update.zip",
};

// The program path, with blanks and Turkish letters, comes first, since the system's splitter
// reads that first token by different rules. The quoted line must come back through
// CommandLineToArgvW exactly, argument for argument.
TEST(WindowsCommandLine, ComesBackThroughCommandLineToArgvW) {
    std::vector<std::string> args = {"C:\\Program Files\\Velmo Sınav\\updater.exe"};
    args.insert(args.end(), kHardArguments.begin(), kHardArguments.end());

    const std::wstring line = wide(quote_windows_command_line(args));
    int count = 0;
    // CommandLineToArgvW allocates the array in one block, which LocalFree releases.
    wchar_t** split = ::CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    std::vector<std::string> back;
    for (int i = 0; i < count; ++i) back.push_back(utf8(split[i]));
    ::LocalFree(split);

    EXPECT_EQ(back, args);
}

// Each argument goes alone after a plain program name, so a failure names one argument. The count
// of 2 shows that "" still gives one argument and that blanks split nothing.
TEST(WindowsCommandLine, EachHardArgumentAloneAfterTheProgram) {
    for (const auto& arg : kHardArguments) {
        const std::wstring line = wide(quote_windows_command_line({"updater.exe", arg}));
        int count = 0;
        wchar_t** split = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(split, nullptr);
        ASSERT_EQ(count, 2) << arg;
        EXPECT_EQ(utf8(split[1]), arg);
        ::LocalFree(split);
    }
}

// The helper programs are expected beside this test executable.
fs::path helper_path(const char* name) { return executable_path().parent_path() / name; }

// The NUL-terminated records of the file that a recorder writes; waits until it exists.
std::vector<std::string> wait_for_records(const fs::path& file) {
    // The recorder writes a ".part" file and renames it, so once the file exists its bytes are
    // complete.
    test::wait_for_file(file);
    const std::string bytes = test::slurp(file);
    std::vector<std::string> records;
    std::size_t start = 0;
    // Splits at each NUL: "a\0\0b\0" gives {"a", "", "b"}. Bytes after the last NUL are dropped,
    // but the recorder ends every record with one.
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        records.push_back(bytes.substr(start, end - start));
    return records;
}

// The recorder is copied under a name and folder with blanks and Turkish letters. Its first
// argument is where to write, and the rest are the hard arguments.
TEST(StartProcess, ChildReceivesEveryArgumentAndTheEnvironment) {
    test::TempDir dir;
    // A program folder with blanks and Turkish letters, as under "C:\Program Files".
    const fs::path folder = dir.path() / u8path("Sınav Programı");
    fs::create_directories(folder);
    const fs::path program = folder / u8path("argv kaydı.exe");
    fs::copy_file(helper_path("argv_recorder.exe"), program);
    const fs::path output = dir.path() / u8path("çıktı.bin");
    // The old value is saved before set_env so the test's value is undone afterwards. The child
    // inherits this process's environment.
    SavedEnv saved("VELMO_PROBE");
    set_env("VELMO_PROBE", "değer ğüşiöç");

    std::vector<std::string> args = {to_utf8(output)};
    args.insert(args.end(), kHardArguments.begin(), kHardArguments.end());
    start_process(program, args);

    // The child's own executable_path, then its argv[0] as the C runtime split it.
    std::vector<std::string> expected = {to_utf8(program), to_utf8(program)};
    expected.insert(expected.end(), kHardArguments.begin(), kHardArguments.end());
    expected.push_back("değer ğüşiöç");
    // VELMO_PROBE_HANDLE is not set here, so the recorder writes an empty record.
    expected.push_back("");  // no handle asked about
    EXPECT_EQ(wait_for_records(output), expected);
}

// The file is opened with an inheritable handle, and the handle's number goes to the children
// through VELMO_PROBE_HANDLE.
TEST(StartProcess, TheChildGetsNoHandleOfOurs) {
    test::TempDir dir;
    const fs::path held = dir.path() / u8path("açık dosya.txt");
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    const HANDLE handle = ::CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    SavedEnv saved("VELMO_PROBE_HANDLE");
    set_env("VELMO_PROBE_HANDLE", std::to_string(reinterpret_cast<std::uintptr_t>(handle)));
    const fs::path recorder = helper_path("argv_recorder.exe");

    // Control: a child started to inherit handles does reach the file through that number.
    const fs::path with = dir.path() / "with.bin";
    std::wstring line = wide(quote_windows_command_line({to_utf8(recorder), to_utf8(with)}));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The TRUE argument asks for inheritance, so this child must reach the file through that
    // number.
    ASSERT_TRUE(::CreateProcessW(recorder.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &process));
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    const fs::path without = dir.path() / "without.bin";
    // A child started through start_process gets the same number and the same inheritable handle.
    start_process(recorder, {to_utf8(without)});

    const auto inherited = wait_for_records(with);
    const auto not_inherited = wait_for_records(without);
    ::CloseHandle(handle);
    ASSERT_FALSE(inherited.empty());
    // The recorder writes the normalized final path. Its spelling can differ from held while
    // naming the same file, so the paths are compared as files.
    EXPECT_TRUE(fs::equivalent(u8path(inherited.back()), held)) << inherited.back();
    ASSERT_FALSE(not_inherited.empty());
    // An empty last record means the number named no open handle in that child.
    EXPECT_EQ(not_inherited.back(), "");
}

// The hand-over to the updater: this layer's start, the updater's own reading of its arguments.
TEST(StartProcess, TheUpdaterReadsTheUpdaterCommandLineUnchanged) {
    test::TempDir dir;
    const fs::path folder = dir.path() / u8path("Program Files") / u8path("Velmo Sınav");
    fs::create_directories(folder);
    const fs::path updater = folder / "updater.exe";
    fs::copy_file(helper_path("updater_arguments_recorder.exe"), updater);
    const fs::path output = dir.path() / "arguments.bin";
    // Two paths with blanks and Turkish letters, then an empty value that must stay one argument
    // and not be dropped.
    const std::vector<std::string> values = {
        to_utf8(dir.path() / u8path("Geçici Klasör") / "update.zip"), to_utf8(folder),
        to_utf8(folder / "app.exe"), ""};

    std::vector<std::string> args = {to_utf8(output)};
    args.insert(args.end(), values.begin(), values.end());
    start_process(updater, args);
    // The records written by the copied program must equal the four values in order.
    EXPECT_EQ(wait_for_records(output), values);
}

TEST(StartProcess, MissingProgramIsASystemError) {
    test::TempDir dir;
    try {
        // The error is expected to be thrown as std::system_error.
        start_process(dir.path() / "missing.exe", {"x"});
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        // The code is the Win32 error number, in the system category.
        EXPECT_EQ(e.code().value(), ERROR_FILE_NOT_FOUND);
        EXPECT_STREQ(e.code().category().name(), "system");
        // That category must also match the portable condition, so callers can test for std::errc.
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        // The message names the missing program.
        EXPECT_NE(std::string(e.what()).find("missing.exe"), std::string::npos) << e.what();
    }
}

// The system's error texts are in the user's language (Turkish in CI) and reach message boxes,
// which read UTF-8.
TEST(SystemErrors, TextsAreTheSystemsInUtf8) {
    test::TempDir dir;
    try {
        // The parent folder does not exist, so creating the file fails with the path error, not
        // the file error.
        create_private_file(dir.path() / "missing folder" / "file");
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ERROR_PATH_NOT_FOUND);
        wchar_t system_text[512] = {};
        // Language 0 lets the system pick its default language for the text, as the error category
        // is expected to.
        ASSERT_GT(::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   ERROR_PATH_NOT_FOUND, 0, system_text, 512, nullptr),
                  0u);
        std::string expected = utf8(system_text);
        // Trailing CR, LF, blanks and periods are trimmed: a system text "X.\r\n" gives "X". The
        // category's message must equal the trimmed text exactly.
        while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r' ||
                                     expected.back() == ' ' || expected.back() == '.'))
            expected.pop_back();
        EXPECT_EQ(e.code().message(), expected);
        EXPECT_TRUE(velmo::is_valid_utf8(e.what())) << e.what();
        // what() carries the caller's context, then ": " and the system text.
        EXPECT_TRUE(std::string(e.what()).ends_with(": " + expected)) << e.what();
    }
}

TEST(ExecutablePath, NamesThisProgram) {
    const fs::path path = executable_path();
    EXPECT_TRUE(path.is_absolute()) << to_utf8(path);
    EXPECT_TRUE(fs::is_regular_file(path)) << to_utf8(path);
    // The file name must be this test binary's own.
    EXPECT_EQ(path.filename(), "test_platform_windows.exe");
}

TEST(ExecutableFileName, AddsTheExeSuffix) { EXPECT_EQ(executable_file_name("updater"), "updater.exe"); }

TEST(TempFolder, IsAnExistingFolderWithoutTrailingSeparator) {
    const fs::path path = temp_dir();
    // The folder must exist, and its text must end without "\\" or "/".
    EXPECT_TRUE(fs::is_directory(path)) << to_utf8(path);
    const std::string text = to_utf8(path);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\\');
    EXPECT_NE(text.back(), '/');
}

TEST(TempFolder, FollowsTmpWithTurkishLetters) {
    test::TempDir dir;
    const fs::path folder = dir.path() / u8path("Geçici Dosyalar ığ");
    fs::create_directories(folder);
    SavedEnv saved("TMP");
    // TMP is given a trailing backslash, which temp_dir drops while keeping the Turkish letters.
    set_env("TMP", to_utf8(folder) + "\\");
    EXPECT_EQ(to_utf8(temp_dir()), to_utf8(folder));
}

TEST(TempFolder, MissingFolderIsASystemError) {
    test::TempDir dir;
    SavedEnv saved("TMP");
    set_env("TMP", to_utf8(dir.path() / "missing"));
    // A TMP naming a folder that does not exist makes temp_dir throw, not return the path.
    EXPECT_THROW(temp_dir(), std::system_error);
}

TEST(SystemLanguageName, IsTheUserDefaultLocaleName) {
    // scripts/test.sh runs this program with a Turkish host locale, which Wine maps to "tr-TR".
    const auto expected = get_env("VELMO_EXPECTED_LOCALE_NAME");
    const std::string name = system_language_name();
    if (expected) {
        EXPECT_EQ(name, *expected);
    } else {
        // Without the expected name, the test only checks that at least two bytes come back.
        EXPECT_GE(name.size(), 2u) << name;
    }
}

TEST(Environment, SetThenGet) {
    SavedEnv saved("VELMO_PROBE");
    const std::string long_value(3000, 'x');
    // The values are Turkish letters, an empty value that stays set, "=" and ";" carried as text,
    // and a value 3000 characters long.
    for (const std::string value : {"değer ĞÜŞİÖÇ ğüşıöç", "", "a=b;c", long_value.c_str()}) {
        set_env("VELMO_PROBE", value);
        EXPECT_EQ(get_env("VELMO_PROBE"), std::optional<std::string>(value));
    }
    ::SetEnvironmentVariableW(L"VELMO_PROBE", nullptr);
    // Once the variable is removed, get_env reports it as unset rather than empty.
    EXPECT_EQ(get_env("VELMO_PROBE"), std::nullopt);
}

// Start-up's first step on Windows: the program folder's "lib" goes first in PATH with ";", and
// the system's search then finds a library there before one of the same name further on.
TEST(Environment, StartUpPutsLibFirstInTheSearchPath) {
    ASSERT_EQ(PATH_LIST_SEPARATOR, ';');
    test::TempDir dir;
    const fs::path program_dir = dir.path() / u8path("Program Klasörü");
    const fs::path lib = program_dir / "lib";
    const fs::path old_entry = dir.path() / "old";
    fs::create_directories(lib);
    fs::create_directories(old_entry);
    std::ofstream(lib / "velmo-probe.dll") << "lib";
    dir.write("old/velmo-probe.dll", "old");
    dir.write("old/velmo-only-old.dll", "old");
    dir.write("work/config.json", "{}");

    SavedEnv saved("PATH");
    // The old entry goes first, so a working start-up must put lib before it.
    set_env("PATH", to_utf8(old_entry) + ";" + *get_env("PATH"));
    {
        // The working folder is restored at the end of this block, before the searches below.
        test::ScopedCwd cwd(dir.path() / "work");
        std::ostringstream out;
        // Start-up output goes to a string stream, not to the console.
        prepare_startup(program_dir, LanguageProbe::system(), out);
    }
    // PATH must begin with lib, ";", then the old entry, so nothing is lost between them.
    EXPECT_EQ(get_env("PATH")->rfind(to_utf8(lib) + ";" + to_utf8(old_entry) + ";", 0), 0u) << *get_env("PATH");

    const auto search = [](const wchar_t* name) {
        wchar_t found[MAX_PATH * 4] = {};
        // With no search path given, SearchPathW uses the system search order, which includes
        // PATH.
        const DWORD n = ::SearchPathW(nullptr, name, nullptr, MAX_PATH * 4, found, nullptr);
        return n == 0 ? fs::path() : fs::path(found);
    };
    // velmo-probe.dll is in both folders, and the copy in lib must win.
    EXPECT_TRUE(fs::equivalent(search(L"velmo-probe.dll"), lib / "velmo-probe.dll"));
    // The library that only the old entry holds is still found there.
    EXPECT_TRUE(fs::equivalent(search(L"velmo-only-old.dll"), old_entry / "velmo-only-old.dll"));
}

std::size_t entries(const fs::path& folder) {
    // Counts the entries of a folder, so a leftover temporary file shows up.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

bool running_under_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    // Only Wine's ntdll exports wine_get_version, so a null address means Windows itself.
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

DWORD attributes_of(const fs::path& file) { return ::GetFileAttributesW(file.c_str()); }

TEST(SaveFile, ReplacesOrCreatesTheNamedFileAndLeavesNothingElse) {
    test::TempDir dir;
    const fs::path target = dir.write("sınav ş.json", "an older, longer text");
    // The shorter text replaces a longer one, so any leftover old bytes or added CRs would show.
    save_file(target, "new\r\n");
    EXPECT_EQ(test::slurp(target), "new\r\n");

    // The longest names a folder holds (255 UTF-16 units) still fit beside the temporary one.
    const fs::path longest = dir.path() / (std::wstring(245, L'x') + L".json");
    save_file(longest, "first");
    save_file(longest, "second");
    EXPECT_EQ(test::slurp(longest), "second");
    // The two named files and nothing more, so no temporary file stays behind.
    EXPECT_EQ(entries(dir.path()), 2u);
}

TEST(SaveFile, ReadOnlyFileIsRefusedAndLeftAsItWas) {
    test::TempDir dir;
    const fs::path target = dir.write("sınav.json", "old");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        save_file(target, "new");
        ADD_FAILURE() << "a read-only file was written";
    } catch (const std::system_error& e) {
        // The refusal is ERROR_ACCESS_DENIED, and its text must be valid UTF-8.
        EXPECT_EQ(e.code().value(), ERROR_ACCESS_DENIED) << e.what();
        // The editor shows this text in its error box, which reads UTF-8.
        EXPECT_TRUE(velmo::is_valid_utf8(e.code().message())) << e.code().message();
    }
    // Content, read-only attribute and entry count are all unchanged.
    EXPECT_EQ(test::slurp(target), "old");
    EXPECT_TRUE(attributes_of(target) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(entries(dir.path()), 1u);
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Saving must keep the hidden attribute of the file it replaces.
TEST(SaveFile, KeepsTheTargetsAttributes) {
    test::TempDir dir;
    const fs::path target = dir.write("sınav.json", "old");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
    if (!(attributes_of(target) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "this file system does not keep the hidden attribute (Wine keeps DOS attributes "
                        "in extended attributes, which the folder under test does not support)";
    save_file(target, "new");
    EXPECT_EQ(test::slurp(target), "new");
    if (!(attributes_of(target) & FILE_ATTRIBUTE_HIDDEN) && running_under_wine())
        GTEST_SKIP() << "Wine's ReplaceFileW moves the new file into place without the replaced file's "
                        "attributes, which Windows carries over";
    EXPECT_TRUE(attributes_of(target) & FILE_ATTRIBUTE_HIDDEN);
}

// Saving through one name must change what the other name shows, so the file is not replaced by a
// new one under that name.
TEST(SaveFile, HardLinkStaysOneFile) {
    test::TempDir dir;
    const fs::path first = dir.write("a.json", "old");
    const fs::path second = dir.path() / "b.json";
    if (!::CreateHardLinkW(second.c_str(), first.c_str(), nullptr))
        GTEST_SKIP() << "no hard links on this file system (error " << ::GetLastError() << ")";
    save_file(first, "new");
    EXPECT_EQ(test::slurp(first), "new");
    EXPECT_EQ(test::slurp(second), "new");
}

TEST(ReadRegularFile, ReadsTheBytesAndRefusesWhatIsNoFile) {
    test::TempDir dir;
    const std::string bytes("x\0y\r\n", 5);
    // The bytes come back exactly, embedded NUL and CRLF included.
    EXPECT_EQ(read_regular_file(dir.write("binary", bytes)), bytes);
    EXPECT_THROW(read_regular_file(dir.path()), std::system_error);
    EXPECT_THROW(read_regular_file(dir.path() / "missing.json"), std::system_error);
    // The NUL device opens but is not a regular file, which has its own exception type.
    EXPECT_THROW(read_regular_file(L"\\\\.\\NUL"), NotRegularFile);
}

TEST(PrivateFile, ReplacesWhatStoodThereAndWritesBytes) {
    test::TempDir dir;
    const fs::path target = dir.write("update ş.zip", "an older, longer archive");
    std::FILE* file = create_private_file(target);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite("ab\ncd", 1, 5, file), 5u);
    EXPECT_EQ(std::fclose(file), 0);
    // Whatever was there before is truncated, and the bytes come back as written.
    EXPECT_EQ(test::slurp(target), "ab\ncd");  // binary: no CR added
    // A missing parent folder throws instead of returning a null file.
    EXPECT_THROW(create_private_file(dir.path() / "no such folder" / "update.zip"), std::system_error);
}

}  // namespace
}  // namespace velmo::platform
