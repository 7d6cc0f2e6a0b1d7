// The update check and the hand-over to the updater, written against a small interface for
// the dialogs, so that everything but the windows themselves runs without a display.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/i18n.h"
#include "app/platform/platform.h"
#include "app/update/download.h"
#include "app/update/https_client.h"

namespace velmo {

// The five values that start-up hands to the update check, passed by name:
//   check_for_updates({.current_version = APP_VERSION, .version_url = VERSION_URL,
//                      .download_url = DOWNLOAD_URL, .lang_code = lang_code, ._ = velmo::_});
struct UpdateCheckArgs {
    std::string current_version;
    std::string version_url;
    std::string download_url;
    std::string lang_code;
    Translate _;
};

// Flushes the standard streams and ends the process with status 0 at once.
[[noreturn]] void end_process_after_hand_over();

// Full path of the application executable (the running app), and its folder, as UTF-8 text.
// Throw std::system_error when the system cannot tell.
std::string get_app_path();
std::string get_app_dir();

// What the update client takes from the system. The defaults are the real ones; tests put in
// their own certificate authority, folders and end of the process.
struct UpdateEnvironment {
    HttpsOptions https;
    std::function<std::filesystem::path()> temp_dir = platform::temp_dir;
    // Where the updater is looked for, and the program it starts again.
    std::function<std::string()> app_path = get_app_path;
    std::function<std::string()> app_dir = get_app_dir;
    std::function<void(const std::filesystem::path&, const std::vector<std::string>&)> start_process =
        platform::start_process;
    // Must not return normally; a test may throw something that is no std::exception.
    std::function<void()> end_process = end_process_after_hand_over;
};

// The dialogs of the update client. None has a parent window.
class UpdateUi {
public:
    virtual ~UpdateUi() = default;
    // A Yes/No question box with the question icon; true for Yes.
    virtual bool ask_yes_no(const std::string& message, const std::string& caption) = 0;
    // An OK box with the error icon.
    virtual void show_error(const std::string& message, const std::string& caption) = 0;
    // Creates and shows the application-modal progress dialog (0 to 100, no Cancel, hides
    // itself at 100). Releasing the returned object destroys it.
    virtual std::unique_ptr<ProgressSink> open_progress(const std::string& title, const std::string& message) = 0;
};

// The version file's text: the whole body, checked as UTF-8, without surrounding white
// space. Throws HttpsError, or std::runtime_error for a body that is not UTF-8.
std::string read_version_file(const std::string& version_url, const HttpsOptions& https = {});

// The download and hand-over that the check starts when the user says Yes, given the check's
// download_url, lang_code and translation function.
using DownloadAndApply =
    std::function<void(const std::string& download_url, const std::string& lang_code, const Translate& _)>;

// The whole check. Any error is reported as one "Update check failed: " line on standard
// output, also one that leaves `download_and_apply`; returns normally unless the updater was
// started (then env.end_process ends it).
void run_update_check(const UpdateCheckArgs& args, UpdateUi& ui, const UpdateEnvironment& env,
                      const DownloadAndApply& download_and_apply);

// Downloads the archive into "update.zip" in the temporary folder with a progress dialog,
// then starts the updater beside the executable and ends the process. A failure shows a box
// and returns; an error while opening the progress dialog or while reporting a failure
// leaves this function.
void run_download_and_apply(const std::string& download_url, const std::string& lang_code,
                            const Translate& _, UpdateUi& ui, const UpdateEnvironment& env);

}  // namespace velmo
