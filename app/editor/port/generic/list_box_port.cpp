// Ports whose list box does not measure its rows one by one: nothing to do.
#include "app/editor/port/list_box_port.h"

namespace velmo::port {

void use_fixed_row_height(wxListBox*) {}

}  // namespace velmo::port
