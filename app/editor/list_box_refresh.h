// Refreshing a list control's entries in place: which entries to change, delete or append
// so that a small edit costs a few toolkit calls instead of a refill. Window-free; the list
// box side is refresh_list_box (list_box_rows.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmo {

// How to bring a list showing `shown` to `wanted` with the fewest list operations.
struct ListRefresh {
    bool refill = false;                 // replace every entry (cheaper than the changes below)
    std::size_t remove_from = 0;         // delete entries from this position on (when > wanted)
    std::vector<std::size_t> changed;    // positions below both sizes whose text differs
    std::size_t append_from = 0;         // append wanted[append_from..] (when wanted is longer)
};

// Plans the refresh. Changing or deleting one entry costs `change_cost` times as much as
// putting one entry in during a refill or an append (wxGTK: about 0.3 ms against 0.075 ms);
// when the changes would cost more than a refill, it plans a refill.
ListRefresh plan_list_refresh(const std::vector<std::string>& shown,
                              const std::vector<std::string>& wanted,
                              std::size_t change_cost = 4);

}  // namespace velmo
