// Placeholder: the exam window is built in its own change.
#pragma once

#include <string>

#include <wx/frame.h>

namespace velmo {

class ExamFrame : public wxFrame {
public:
    // Builds the window for the exam file `filepath`; the caller shows it.
    ExamFrame(wxWindow* parent, const std::string& filepath);
};

}  // namespace velmo
