/*
 * Keeps a wxListBox usable with thousands of one-line entries. use_uniform_rows is called once
 * before filling: it hands row sizing to the port layer and fixes the minimum size of large lists.
 * refresh_list_box then turns plan_list_refresh's plan into deletions, in-place text changes and
 * one append, or into a single refill.
 */
#include "app/editor/list_box_rows.h"

#include <span>

#include <wx/listbox.h>

#include "app/common/wx_text.h"
#include "app/editor/list_box_refresh.h"
#include "app/editor/port/list_box_port.h"

namespace velmo {

void use_uniform_rows(wxListBox* list, std::size_t entries) {
    if (entries >= LARGE_LIST_ENTRIES) list->SetMinSize(list->FromDIP(wxSize(250, 100)));
    port::use_fixed_row_height(list);
}

void refresh_list_box(wxListBox* list, const std::vector<std::string>& shown, const std::vector<std::string>& wanted) {
    const ListRefresh plan = plan_list_refresh(shown, wanted);
    if (plan.refill) {
        list->Set(to_wx_array(wanted));
        return;
    }
    // Deletes from the last entry downward so no deletion shifts an entry still to be deleted.
    // Deletions come before the changes, whose positions all lie below both sizes and so stay
    // valid.
    for (std::size_t i = shown.size(); i > plan.remove_from; --i) list->Delete(static_cast<unsigned>(i - 1));
    for (const std::size_t i : plan.changed) list->SetString(static_cast<unsigned>(i), to_wx(wanted[i]));
    if (plan.append_from < wanted.size()) list->Append(to_wx_array(std::span(wanted).subspan(plan.append_from)));
}

}  // namespace velmo
