#pragma once
// The first visit's tutorial message on a screen with scenarios: seen, shot
// and closed by a click on its button.
#include "Walk.h"

#include "WindowApplication.h"

#include "cells_game/flow/BaseScreenWithScenario.h"

#include <memory>
#include <string>

namespace walk {

template <class Screen>
std::shared_ptr<Screen> scenario_screen_on_view(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<Screen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

// Waits `turns` on the screen, fails without a "tutorial" message, saves `shot`, clicks (x, y).
template <class Screen>
Step close_tutorial_step(const std::string& name, long turns, const std::string& shot, int x, int y) {
    return {name,
            [turns](const Turn& t) { return scenario_screen_on_view<Screen>(t) && t.turns_in_step() > turns; },
            [shot, x, y](const Turn& t) {
                if (!scenario_screen_on_view<Screen>(t)->dialogs().count("tutorial")) {
                    t.application().fail(L"the first visit showed no tutorial");
                }
                t.screenshot(shot);
                t.click(x, y);
            }};
}

// The message gone and its scenario ended.
template <class Screen>
bool tutorial_closed(const Turn& t) {
    auto screen = scenario_screen_on_view<Screen>(t);
    return screen && screen->dialogs().empty() && !screen->scenario() && t.turns_in_step() > 20;
}

} // namespace walk
