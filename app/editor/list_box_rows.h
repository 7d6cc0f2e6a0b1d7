// Lets a list box of one-line entries hold many thousands of them and still be quick to fill,
// show and update.
#pragma once

class wxListBox;

namespace velmo {

// Call once, before the list is filled. Gives the list a fixed minimum size so that layouts
// never ask for its best size (the toolkit measures every entry's text for it, about 0.45 s
// for 10,000 entries), and on GTK gives all rows one height so that the tree view behind the
// list does not measure every row when it is shown or changed (about 0.7 s for 10,000).
void use_uniform_rows(wxListBox* list);

}  // namespace velmo
