// The update client: at start-up, asks the update server for the newest version and, when
// the user agrees, downloads it and hands over to the updater.
#pragma once

#include <string>

#include "app/common/i18n.h"
#include "app/update/update_flow.h"

namespace velmo {

// Runs the whole check on the calling (GUI) thread, before any window exists; its boxes have
// no parent. Returns after every outcome (no newer version, declined, failed, download
// failed, no updater) except the hand-over to the updater, after which the process has ended
// with status 0. `env` is for tests.
void check_for_updates(const UpdateCheckArgs& args, const UpdateEnvironment& env = {});

// Downloads the update archive with a progress dialog and starts the updater; see
// run_download_and_apply. Called by check_for_updates after the user said Yes.
void _download_and_apply_update(const std::string& download_url, const std::string& lang_code,
                                const Translate& _, const UpdateEnvironment& env = {});

// get_app_path() and get_app_dir() (update_flow.h) tell the updater's folder and the program
// it starts again: the environment's defaults, which the window-free flow calls.

}  // namespace velmo
