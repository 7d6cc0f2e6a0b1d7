// wxGTK: wxListBox is a GtkTreeView, which measures every row unless told that all have one height.
#include "app/editor/port/list_box_port.h"

#include <gtk/gtk.h>
#include <wx/listbox.h>

namespace velmo::port {

void use_fixed_row_height(wxListBox* list) {
    // Fixed-height mode needs every column sized as fixed; the one text column then takes the
    // list's whole width.
    GtkTreeView* view = list->m_treeview;
    if (gtk_tree_view_get_n_columns(view) != 1) return;
    GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0);
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_expand(column, TRUE);
    gtk_tree_view_set_fixed_height_mode(view, TRUE);
}

}  // namespace velmo::port
