#pragma once
// The first visit's tutorial page of a screen with scenarios, closed as a
// player closes it.
#include "Walk.h"
#include "city_walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "kx/base_game/LayeredControls.h"

#include <memory>
#include <string>

namespace walk {

// Once the screen of that type shows its page "tutorial", the page is
// captured as the screenshot and its close button clicked; without the page
// the step never gets ready and the walk fails.
template <class Screen>
Step close_tutorial_page(const std::string& screenshot) {
    const auto page = [](const Turn& t) -> std::shared_ptr<kx::cells_game::ScenarioDialogControl> {
        auto screen = std::dynamic_pointer_cast<Screen>(t.screen_on_view());
        if (!screen || !screen->is_shown()) return nullptr;
        const auto found = screen->dialogs().find("tutorial");
        return found != screen->dialogs().end() && found->second->parent() ? found->second : nullptr;
    };
    return {screenshot + " closed", [page](const Turn& t) { return page(t) && t.settled(); },
            [page, screenshot](const Turn& t) {
                t.screenshot(screenshot);
                const auto close = page(t)->panel_layers()->find("close -n");
                if (!close || !close->is_visible() || !close->is_enabled()) {
                    t.application().fail(L"the tutorial page has no close button to press");
                    return;
                }
                click_centre(t, *close);
            }};
}

// The screen's tutorial is over: its scenario ended with the page's close.
template <class Screen>
bool tutorial_over(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<Screen>(t.screen_on_view());
    return screen && !screen->scenario() && screen->dialogs().count("tutorial") == 0;
}

template <class Screen>
std::shared_ptr<Screen> scenario_screen_on_view(const Turn& t) {
    auto screen = std::dynamic_pointer_cast<Screen>(t.screen_on_view());
    return screen && screen->is_shown() ? screen : nullptr;
}

// Waits for the screen to settle, fails without a "tutorial" message, saves `shot`, clicks (x, y).
template <class Screen>
Step close_tutorial_step(const std::string& name, const std::string& shot, int x, int y) {
    return {name,
            [](const Turn& t) { return scenario_screen_on_view<Screen>(t) && t.settled(); },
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
    return screen && screen->dialogs().empty() && !screen->scenario() && t.settled();
}

} // namespace walk
