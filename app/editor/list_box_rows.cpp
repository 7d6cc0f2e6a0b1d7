#include "app/editor/list_box_rows.h"

#include <wx/listbox.h>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

namespace velmo {

void use_uniform_rows(wxListBox* list, std::size_t entries) {
    if (entries >= LARGE_LIST_ENTRIES) list->SetMinSize(list->FromDIP(wxSize(250, 100)));
#ifdef __WXGTK3__
    // Fixed-height mode needs every column sized as fixed; the one text column then takes the
    // list's whole width.
    GtkTreeView* view = list->m_treeview;
    if (gtk_tree_view_get_n_columns(view) != 1) return;
    GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0);
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_expand(column, TRUE);
    gtk_tree_view_set_fixed_height_mode(view, TRUE);
#endif
}

}  // namespace velmo
