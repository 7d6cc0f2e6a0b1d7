// Placeholder: the editor window is built in its own change.
#pragma once

#include <optional>
#include <string>

#include <wx/frame.h>

namespace velmo {

class EditorFrame : public wxFrame {
public:
    // Builds the editor for the exam file `filepath`, or for a new exam (std::nullopt);
    // the caller shows it.
    EditorFrame(wxWindow* parent, std::optional<std::string> filepath);
};

}  // namespace velmo
