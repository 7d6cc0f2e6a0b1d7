// Lets a list box of one-line entries hold many thousands of them and still be quick to fill,
// show and update.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class wxListBox;

namespace velmo {

// From this many entries on, the list's width no longer follows its widest entry.
inline constexpr std::size_t LARGE_LIST_ENTRIES = 1000;

// Call once, before the list is filled with about `entries` entries. On GTK, gives all rows
// one height so that the tree view behind the list does not measure every row when it is
// shown or changed (about 0.7 s for 10,000 rows). For a large list it also fixes the list's
// minimum size, so that layouts never ask for its best size: the toolkit measures every
// entry's text for that (about 0.45 s for 10,000 entries, again after every change).
void use_uniform_rows(wxListBox* list, std::size_t entries);

// Brings `list`, which shows `shown`, to show `wanted`: entries whose text is unchanged are left
// alone (see plan_list_refresh), so a small edit costs a few entry updates instead of a refill.
// The selection is left to the caller.
void refresh_list_box(wxListBox* list, const std::vector<std::string>& shown, const std::vector<std::string>& wanted);

}  // namespace velmo
