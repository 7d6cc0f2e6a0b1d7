#include "app/editor/editor_frame.h"

namespace velmo {

EditorFrame::EditorFrame(wxWindow* parent, std::optional<std::string>)
    : wxFrame(parent, wxID_ANY, wxString()) {}

}  // namespace velmo
