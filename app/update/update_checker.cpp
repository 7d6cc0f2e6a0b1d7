#include "app/update/update_checker.h"

#include "app/platform/platform.h"
#include "app/update/update_dialogs.h"

namespace velmo {

void check_for_updates(const UpdateCheckArgs& args, const UpdateEnvironment& env) {
    WxUpdateUi ui;
    run_update_check(args, ui, env);
}

void _download_and_apply_update(const std::string& download_url, const std::string& lang_code,
                                const Translate& _, const UpdateEnvironment& env) {
    WxUpdateUi ui;
    run_download_and_apply(download_url, lang_code, _, ui, env);
}

std::string get_app_path() { return platform::to_utf8(platform::executable_path()); }

std::string get_app_dir() { return platform::to_utf8(platform::executable_path().parent_path()); }

}  // namespace velmo
