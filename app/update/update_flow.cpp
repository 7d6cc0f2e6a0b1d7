/*
 * Runs the update check and the hand-over to the updater against the UpdateUi interface.
 * run_update_check reads and compares the remote version and asks the user. run_download_and_apply
 * then downloads the archive, starts the updater and ends the process through the environment.
 * Errors of the check go to standard output as one line; errors of the download go to an error
 * box.
 */
#include "app/update/update_flow.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "app/shell/utf8.h"
#include "app/update/version.h"

namespace velmo {

void end_process_after_hand_over() {
    // std::_Exit does not flush stdio buffers, so pending output would be lost without these two
    // calls.
    std::fflush(stdout);
    std::fflush(stderr);
    // At once: no static destructors, no toolkit clean-up that could still fail or hang
    // after the updater has taken over.
    std::_Exit(0);
}

std::string read_version_file(const std::string& version_url, const HttpsOptions& https) {
    const std::string body = https_get_body(version_url, https);
    if (!is_valid_utf8(body)) throw std::runtime_error(version_url + ": the version file is not valid UTF-8 text");
    return std::string(trim_white_space(body));
}

void run_update_check(const UpdateCheckArgs& args, UpdateUi& ui, const UpdateEnvironment& env) {
    try {
        const std::string remote_version = read_version_file(args.version_url, env.https);
        const Version remote = parse_version(remote_version);
        const Version current = parse_version(args.current_version);
        // An equal or older remote version ends the check silently.
        if (!(remote > current)) return;

        const std::string question = tr_with(
            args._,
            "A new version ({}) is available. You have version {}.\n\nWould you like to download and install it now?",
            remote_version, args.current_version);
        if (ui.ask_yes_no(question, args._("Update Available")))
            run_download_and_apply(args.download_url, args.lang_code, args._, ui, env);
    } catch (const std::exception& e) {
        // The reason may quote the version file, which may hold line breaks or NULs.
        const std::string line = "Update check failed: " + escape_control_characters(e.what()) + "\n";
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
}

void run_download_and_apply(const std::string& download_url, const std::string& lang_code,
                            const Translate& _, UpdateUi& ui, const UpdateEnvironment& env) {
    std::unique_ptr<ProgressSink> progress =
        ui.open_progress(_("Downloading Update"), _("Downloading new version, please wait..."));
    try {
        const std::filesystem::path zip_path = env.temp_dir() / "update.zip";
        download_to_file(download_url, zip_path, *progress, env.https);
        // Destroys the progress dialog so that it is gone before any later box or the start of the
        // updater.
        progress.reset();

        const std::filesystem::path app_path = env.executable_path();
        const std::filesystem::path app_dir = app_path.parent_path();
        const std::filesystem::path updater_path = app_dir / platform::executable_file_name("updater");
        if (!std::filesystem::exists(updater_path)) {
            ui.show_error(_("something whent wrong while updating."), _("Error"));
            return;
        }
        // The updater gets, in this order, the archive path, the program's folder, the program's
        // path and the language code; a failure to start it is shown as an error box.
        env.start_process(updater_path, {platform::to_utf8(zip_path), platform::to_utf8(app_dir),
                                         platform::to_utf8(app_path), lang_code});
    } catch (const std::exception& e) {
        progress.reset();
        ui.show_error(tr_with(_, "Failed to download or apply update: {}", e.what()), _("Update Error"));
        return;
    }
    // Outside the try block, so that whatever end_process throws is not shown as an update
    // failure.
    env.end_process();
}

}  // namespace velmo
