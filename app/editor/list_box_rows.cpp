#include "app/editor/list_box_rows.h"

#include <wx/listbox.h>

#include "app/editor/port/list_box_port.h"

namespace velmo {

void use_uniform_rows(wxListBox* list, std::size_t entries) {
    if (entries >= LARGE_LIST_ENTRIES) list->SetMinSize(list->FromDIP(wxSize(250, 100)));
    port::use_fixed_row_height(list);
}

}  // namespace velmo
