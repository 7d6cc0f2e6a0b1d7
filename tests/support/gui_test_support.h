// Helpers for tests that build windows.
#pragma once

#include <wx/app.h>
#include <wx/string.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <string>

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

}  // namespace velmo::test
