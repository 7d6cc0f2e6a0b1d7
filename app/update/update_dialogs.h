// The update client's dialogs: wxWidgets message boxes and the download's progress dialog.
#pragma once

#include <memory>
#include <string>

#include "app/update/update_flow.h"

class wxGenericProgressDialog;

namespace velmo {

// Shows the gauge of a progress dialog, refreshed after every read (also when the value has
// not changed, so the dialog keeps repainting); destroys the dialog when it goes.
// On GTK each Update waits for the display server (about half a millisecond), which bounds
// the download speed on a fast connection; bench/update measures it.
class ProgressDialogSink : public ProgressSink {
public:
    ProgressDialogSink(const std::string& title, const std::string& message);
    ~ProgressDialogSink() override;
    ProgressDialogSink(const ProgressDialogSink&) = delete;
    ProgressDialogSink& operator=(const ProgressDialogSink&) = delete;

    void update(int percent) override;
    wxGenericProgressDialog& dialog() { return *dialog_; }

private:
    wxGenericProgressDialog* dialog_;
};

class WxUpdateUi : public UpdateUi {
public:
    bool ask_yes_no(const std::string& message, const std::string& caption) override;
    void show_error(const std::string& message, const std::string& caption) override;
    std::unique_ptr<ProgressSink> open_progress(const std::string& title, const std::string& message) override;
};

}  // namespace velmo
