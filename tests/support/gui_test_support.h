// Helpers for tests that build windows: running the event loop's work, strings, and finding
// controls. What a user does to the windows is in window_input.h, answers to modal dialogs
// in dialog_expectations.h.
#pragma once

#include <wx/app.h>
#include <wx/string.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Sizes and points as failure messages print them.
inline void PrintTo(const wxSize& size, std::ostream* out) { *out << size.x << "x" << size.y; }
inline void PrintTo(const wxPoint& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }

namespace velmo::test {

// Runs what the event loop would run next: pending and deferred (CallAfter) events, the
// toolkit's own events, and idle processing, which deletes windows that were Destroy()ed.
inline void pump_events() {
    for (int i = 0; i < 4; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
    }
}

inline std::string utf8(const wxString& s) { return std::string(s.utf8_str()); }
inline wxString wx(const std::string& s) { return wxString::FromUTF8(s); }

// Number of top-level windows that still exist (after pump_events, destroyed ones are gone).
inline std::size_t top_level_window_count() { return wxTopLevelWindows.GetCount(); }

// The descendants of `root` of type T that `keep` accepts, in creation order.
template <typename T>
std::vector<T*> find_all(wxWindow* root, const std::function<bool(T*)>& keep = nullptr) {
    std::vector<T*> found;
    for (wxWindow* child : root->GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child); typed && (!keep || keep(typed))) found.push_back(typed);
        for (T* below : find_all<T>(child, keep)) found.push_back(below);
    }
    return found;
}

// The first shown descendant of `root` whose label is `label`, or nullptr.
inline wxWindow* find_shown_label(wxWindow* root, const std::string& label) {
    const auto found =
        find_all<wxWindow>(root, [&](wxWindow* w) { return w->IsShown() && utf8(w->GetLabel()) == label; });
    return found.empty() ? nullptr : found.front();
}

}  // namespace velmo::test
