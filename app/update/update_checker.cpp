/*
 * Ties the window-free update flow to the wxWidgets dialogs: each entry point builds its own
 * WxUpdateUi and runs the matching flow function with it.
 */
#include "app/update/update_checker.h"

#include "app/update/update_dialogs.h"

namespace velmo {

void check_for_updates(const UpdateCheckArgs& args, const UpdateEnvironment& env) {
    WxUpdateUi ui;
    run_update_check(args, ui, env,
                     [&env](const std::string& download_url, const std::string& lang_code, const Translate& _) {
                         _download_and_apply_update(download_url, lang_code, _, env);
                     });
}

void _download_and_apply_update(const std::string& download_url, const std::string& lang_code,
                                const Translate& _, const UpdateEnvironment& env) {
    WxUpdateUi ui;
    run_download_and_apply(download_url, lang_code, _, ui, env);
}

}  // namespace velmo
