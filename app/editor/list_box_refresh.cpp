/*
 * Chooses how to bring a list from the shown entries to the wanted ones: edit it in place, or
 * refill it when that costs less.
 */
#include "app/editor/list_box_refresh.h"

#include <algorithm>

namespace velmo {

ListRefresh plan_list_refresh(const std::vector<std::string>& shown,
                              const std::vector<std::string>& wanted, std::size_t change_cost) {
    ListRefresh plan;
    const std::size_t common = std::min(shown.size(), wanted.size());
    plan.remove_from = std::min(shown.size(), wanted.size());
    plan.append_from = plan.remove_from;
    for (std::size_t i = 0; i < common; ++i)
        if (shown[i] != wanted[i]) plan.changed.push_back(i);
    const std::size_t removed = shown.size() - common;
    const std::size_t appended = wanted.size() - common;
    // Each rename or removal weighs change_cost and each append weighs 1, against wanted.size()
    // for a refill. For example, with change_cost 3, one changed entry out of 10 costs 3, so the
    // plan stays partial.
    const std::size_t partial_cost = (plan.changed.size() + removed) * change_cost + appended;
    if (partial_cost > wanted.size()) {
        plan = ListRefresh{};
        plan.refill = true;
    }
    return plan;
}

}  // namespace velmo
