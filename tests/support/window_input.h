// What a user does to windows in tests: clicks, key presses, and picks in lists.
//
// click() and press() go through the real mouse and keyboard (wxUIActionSimulator), so the
// window must be shown; each returns once the toolkit has delivered the input and the events
// it caused have run, modal dialogs that it opened included, and fails the test when the input
// reaches nothing instead of leaving the next check to guess why.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <wx/anybutton.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/eventfilter.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "tests/support/gui_test_support.h"

namespace velmo::test {

// Runs the event loop's work until `done` holds or `patience` has passed; whether it holds.
inline bool run_events_until(const std::function<bool()>& done,
                             std::chrono::milliseconds patience = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pump_events();
        wxMilliSleep(5);
    }
    return true;
}

// While it lives, notes whether the toolkit dispatched an event that `match` accepts. It sees
// every event before any handler does, whichever handlers the windows bound and in what order.
class EventWatch : public wxEventFilter {
public:
    explicit EventWatch(std::function<bool(wxEvent&)> match) : match_(std::move(match)) {
        wxEvtHandler::AddFilter(this);
    }
    ~EventWatch() override { wxEvtHandler::RemoveFilter(this); }
    EventWatch(const EventWatch&) = delete;
    EventWatch& operator=(const EventWatch&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (!seen_ && match_(event)) seen_ = true;
        return Event_Skip;
    }
    bool seen() const { return seen_; }

private:
    std::function<bool(wxEvent&)> match_;
    bool seen_ = false;
};

// Brings `frame` to the front and gives the toolkit a moment to make it the active window.
// Where a window manager hands out the keyboard focus (under Wine), keys pressed before it has
// done so are lost; without one (a bare X server) the window may never report itself active,
// which is no failure.
inline void activate(wxTopLevelWindow* frame) {
    frame->Raise();
    run_events_until([frame] { return frame->IsActive(); }, std::chrono::seconds(2));
    pump_events();
}

// Clicks `window` (a button, or any control) with the mouse: raises its top-level window,
// moves the pointer to the middle of the control and presses and releases the left button.
// A button must report the click; any other control must get the release of the button.
inline void click(wxWindow* window) {
    if (!window) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    const std::string label = utf8(window->GetLabel());
    if (!window->IsShownOnScreen()) {
        ADD_FAILURE() << "cannot click \"" << label << "\": it is not on the screen";
        return;
    }
    wxGetTopLevelParent(window)->Raise();
    pump_events();
    const wxEventType reported = dynamic_cast<wxAnyButton*>(window) ? wxEVT_BUTTON : wxEVT_LEFT_UP;
    const EventWatch clicked(
        [window, reported](wxEvent& e) { return e.GetEventType() == reported && e.GetEventObject() == window; });
    const wxRect area = window->GetScreenRect();
    wxUIActionSimulator mouse;
    mouse.MouseMove(area.GetPosition() + wxSize(area.GetWidth() / 2, area.GetHeight() / 2));
    mouse.MouseClick();
    if (!run_events_until([&] { return clicked.seen(); }))
        ADD_FAILURE() << "the click on \"" << label << "\" did not reach it (disabled or covered?)";
    pump_events();
}

// Presses and releases `key` (a character or a WXK_ code) with `modifiers` (wxMOD_ALT, ...):
// the window that has the keyboard focus gets it.
inline void press(int key, int modifiers = wxMOD_NONE) {
    const int code = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    const EventWatch arrived([code](wxEvent& e) {
        return (e.GetEventType() == wxEVT_CHAR_HOOK || e.GetEventType() == wxEVT_KEY_DOWN) &&
               static_cast<wxKeyEvent&>(e).GetKeyCode() == code;
    });
    wxUIActionSimulator().Char(key, modifiers);
    if (!run_events_until([&] { return arrived.seen(); }))
        ADD_FAILURE() << "the key " << key << " reached no window (nothing has the focus?)";
    pump_events();
}

// The event a list control sends when the user picks an entry.
inline wxEventType selection_event_type(wxComboBox*) { return wxEVT_COMBOBOX; }
inline wxEventType selection_event_type(wxChoice*) { return wxEVT_CHOICE; }
inline wxEventType selection_event_type(wxListBox*) { return wxEVT_LISTBOX; }

// Selects entry `index` of a combo box, choice or list box and sends the selection event from
// the control, as the toolkit does when the user picks that entry. Picking with the keyboard
// moves through the entries in between, each with its own event: tests of the keyboard itself
// use press().
template <typename Control>
void pick(Control* control, int index) {
    control->SetSelection(index);
    wxCommandEvent event(selection_event_type(control), control->GetId());
    event.SetEventObject(control);
    event.SetInt(index);
    event.SetString(control->GetStringSelection());
    control->HandleWindowEvent(event);
    pump_events();
}

// Puts `value` into a spin control and sends its change event, as the toolkit does when the
// user has typed the value or stepped to it.
inline void spin_to(wxSpinCtrl* spin, int value) {
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetInt(spin->GetValue());
    spin->HandleWindowEvent(event);
    pump_events();
}

}  // namespace velmo::test
