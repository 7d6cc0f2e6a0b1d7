// The update client's dialogs: wxWidgets message boxes and the download's progress dialog.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "app/update/update_flow.h"

class wxProgressDialog;

namespace velmo {

// Shows the gauge of a wxProgressDialog; destroys the dialog when it goes.
//
// Each wxProgressDialog::Update waits for the display server (two round trips on GTK, about
// half a millisecond), so refreshing after every 8 KiB read would make a fast download many
// times slower. A changed value is always shown at once; an unchanged one is refreshed at
// most every REFRESH_INTERVAL, so that the dialog keeps repainting on a slow connection.
class ProgressDialogSink : public ProgressSink {
public:
    ProgressDialogSink(const std::string& title, const std::string& message);
    ~ProgressDialogSink() override;
    ProgressDialogSink(const ProgressDialogSink&) = delete;
    ProgressDialogSink& operator=(const ProgressDialogSink&) = delete;

    void update(int percent) override;
    wxProgressDialog& dialog() { return *dialog_; }

    static constexpr std::chrono::milliseconds REFRESH_INTERVAL{100};

private:
    using Clock = std::chrono::steady_clock;
    wxProgressDialog* dialog_;
    int shown_ = 0;
    Clock::time_point last_refresh_ = Clock::now();
};

class WxUpdateUi : public UpdateUi {
public:
    bool ask_yes_no(const std::string& message, const std::string& caption) override;
    void show_error(const std::string& message, const std::string& caption) override;
    std::unique_ptr<ProgressSink> open_progress(const std::string& title, const std::string& message) override;
};

}  // namespace velmo
