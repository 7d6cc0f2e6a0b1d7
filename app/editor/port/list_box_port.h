// What the editor's lists need from the toolkit port beneath wxWidgets. Each port has its own
// source in port/<port>/ (port/generic/ for the ports that need nothing of their own); CMake
// compiles the one for the port that wxWidgets was built for.
#pragma once

class wxListBox;

namespace velmo::port {

// Gives every row of `list` one height, so that the port does not measure each row when the
// list is shown or changed. Call it before the list is filled.
void use_fixed_row_height(wxListBox* list);

}  // namespace velmo::port
