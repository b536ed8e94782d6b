#pragma once

#include "kx/user_interface/BaseButtonControl.h"
#include "kx/user_interface/BaseControl.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace kx {
namespace test_support {

// Layers named as buttons that hold a label or mark a place for a picture or a
// text (the build menu's item, the hero's figure, the level plate, the rows of
// the lists), and the chapter map's places without an artefact, which only
// show their tip under the pointer: no click is expected.
inline const std::set<std::string>& inert_buttons() {
    static const std::set<std::string> names = {
        "gold",      "chapter",   "hiscores_bar", "item_name", "item_price", "item_preview", "level_numbers",
        "male -c",   "female -c", "city_name",    "date",      "entries",    "rank",         "name",
        "score",     "boat1",     "boat2",        "my_city",   "hyksoses1",  "hyksoses2",    "exodus",
        "lybian",    "moab"};
    return names;
}

// The buttons a player sees ("<name> -n" or "<name> -p" drawn) whose " -n"
// layer carries no click: dead buttons.
inline std::set<std::string> dead_buttons(const user_interface::BaseControl& root) {
    std::map<std::string, bool> answers;
    std::function<void(const user_interface::BaseControl&)> visit = [&](const user_interface::BaseControl& c) {
        if (!c.is_visible()) return;
        const std::string& name = c.name();
        if (name.size() > 3 && (name.compare(name.size() - 3, 3, " -n") == 0 || name.compare(name.size() - 3, 3, " -p") == 0)) {
            const std::string base = name.substr(0, name.size() - 3);
            const auto* button = dynamic_cast<const user_interface::BaseButtonControl*>(&c);
            bool& answers_click = answers[base];
            if (name.back() == 'n' && button && button->click_callback) answers_click = true;
        }
        for (const auto& child : c.children()) visit(*child);
    };
    visit(root);
    std::set<std::string> dead;
    for (const auto& entry : answers) {
        if (!entry.second && !inert_buttons().count(entry.first)) dead.insert(entry.first);
    }
    return dead;
}

} // namespace test_support
} // namespace kx
