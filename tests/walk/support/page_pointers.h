#pragma once
// The arrows of the scenario pages on view, judged as a player reads them:
// an arrow's tip lies on something drawn that is not the backdrop (a button,
// a board cell, a building, a list), and no page lies over that tip.
#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/user_interface/BaseButtonControl.h"
#include "kx/user_interface/BaseControl.h"

#include <functional>
#include <string>
#include <vector>

namespace walk {

struct ScreenBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool contains(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
};

inline ScreenBox screen_box(const kx::user_interface::BaseControl& control) {
    // The world transform is brought up to date on reading.
    const auto& m = const_cast<kx::user_interface::BaseControl&>(control).world_transform();
    return {m(3, 0), m(3, 1), m(3, 0) + control.size().x, m(3, 1) + control.size().y};
}

// Takes a click, a press or the resting pointer (a tip shown on hover); a
// layer that only follows the pointer's moves (a marker layer as large as
// the ground) does not count.
inline bool takes_input(const kx::user_interface::BaseControl& control) {
    const auto* button = dynamic_cast<const kx::user_interface::BaseButtonControl*>(&control);
    return button && (button->click_callback || button->button_down_callback || button->button_up_callback ||
            button->press_callback || button->cursor_enter_callback);
}

// "<what>" for each arrow at nothing or under its own page.
inline std::vector<std::string> page_pointer_faults(const kx::user_interface::BaseControl& root) {
    using kx::cells_game::ScenarioDialogControl;
    using kx::user_interface::BaseControl;
    std::vector<const ScenarioDialogControl*> dialogs;
    std::function<void(const BaseControl&)> find = [&](const BaseControl& c) {
        if (!c.is_visible()) return;
        if (const auto* dialog = dynamic_cast<const ScenarioDialogControl*>(&c)) {
            // A page on its way out plays its show backwards.
            const auto& show = dialog->animation_instance;
            if (!(show && show->reverse && show->playing)) dialogs.push_back(dialog);
        }
        for (const auto& child : c.children()) find(*child);
    };
    find(root);
    std::vector<std::string> faults;
    // A page the running scenario no longer keeps was left by an earlier one.
    if (const auto* screen = dynamic_cast<const kx::cells_game::BaseScreenWithScenario*>(&root)) {
        for (const ScenarioDialogControl* dialog : dialogs) {
            bool kept = false;
            for (const auto& entry : screen->dialogs()) kept = kept || entry.second.get() == dialog;
            if (!kept) faults.push_back("a page left over from an earlier scenario");
        }
    }
    for (const ScenarioDialogControl* dialog : dialogs) {
        const BaseControl* arrow = nullptr;
        for (const auto& child : dialog->children())
            if (child->is_visible() && child->name().rfind("arrow_", 0) == 0) arrow = child.get();
        if (!arrow || !dialog->panel_layers()) continue;
        const ScreenBox a = screen_box(*arrow);
        const float cx = (a.left + a.right) / 2.0f, cy = (a.top + a.bottom) / 2.0f;
        // The tip, a few pixels inside the arrow's picture.
        const std::string& way = arrow->name();
        const float tx = way == "arrow_left" ? a.left + 4.0f : way == "arrow_right" ? a.right - 4.0f : cx;
        const float ty = way == "arrow_up" ? a.top + 4.0f : way == "arrow_down" ? a.bottom - 4.0f : cy;
        const std::string where = way + " at (" + std::to_string(int(tx)) + ", " + std::to_string(int(ty)) + ")";
        for (const ScenarioDialogControl* page : dialogs) {
            const auto frame = page->panel_layers() ? page->panel_layers()->find("frame") : nullptr;
            if (frame && frame->is_visible() && screen_box(*frame).contains(tx, ty)) faults.push_back("a page covers the " + where);
        }
        bool on_target = false;
        std::function<void(const BaseControl&)> look = [&](const BaseControl& c) {
            if (!c.is_visible() || on_target) return;
            if (dynamic_cast<const ScenarioDialogControl*>(&c)) return;
            const ScreenBox box = screen_box(c);
            const bool backdrop = box.right - box.left >= 0.9f * root.size().x && box.bottom - box.top >= 0.9f * root.size().y;
            if ((takes_input(c) || c.renderable()) && !backdrop && box.contains(tx, ty)) on_target = true;
            for (const auto& child : c.children()) look(*child);
        };
        look(root);
        if (!on_target) faults.push_back("an " + where + " points at nothing");
    }
    return faults;
}

} // namespace walk
