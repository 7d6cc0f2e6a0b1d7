#include "app/exam/exam_frame.h"

namespace velmo {

ExamFrame::ExamFrame(wxWindow* parent, const std::string&) : wxFrame(parent, wxID_ANY, wxString()) {}

}  // namespace velmo
