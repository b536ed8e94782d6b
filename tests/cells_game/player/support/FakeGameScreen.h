#pragma once

#include "FakeGameRun.h"

#include "cells_game/menus/HiscoresScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "kx/base_game/BaseGameScreen.h"
#include "kx/xml_parser/XMLFile.h"

#include <functional>
#include <memory>
#include <utility>

namespace kx {
namespace test_support {

// The bottom of a screens manager's stack in place of the game-flow screen:
// the run's data read from the documents as a new game has them, the
// manager and window size from the screen itself, and every screen change
// written into `asked`. Dialogs and screens pushed on the manager see it as
// their run.
class FakeGameScreen : public base_game::BaseGameScreen, public FakeGameRun {
public:
    FakeGameScreen(user_interface::UserInterfaceContext* context, float width, float height)
        : base_game::BaseGameScreen(context, "game screen"), FakeGameRun(context, new_hero(), read_levels()) {
        set_size(mathematics::Vector2f(width, height));
    }

    base_game::BaseScreensManager* manager() const override { return screens_manager(); }
    mathematics::Vector2f window_size() const override { return base_game::BaseGameScreen::size(); }
    mathematics::Vector2f design_offset() const override {
        const mathematics::Vector2f window = window_size();
        return mathematics::Vector2f((window.x - 1024.0f) * 0.5f, (window.y - 768.0f) * 0.5f);
    }

    std::shared_ptr<cells_game::KeptCityScreen> kept_city() const override { return kept_city_; }
    // The game's best-scores table, so that a screen's way onto it can be followed; asked too.
    std::shared_ptr<base_game::BaseScreenControl> hiscores_screen(const std::string& table,
                                                                  std::function<void()> close_callback,
                                                                  const cells_game::HiscoreRows& rows,
                                                                  int highlight) override {
        FakeGameRun::hiscores_screen(table, nullptr, rows, highlight);
        return std::make_shared<cells_game::HiscoresScreen>(this, table, std::move(close_callback), rows, highlight);
    }
    // The city screen kept under the others, as the game keeps it; empty for none.
    void keep_city(std::shared_ptr<cells_game::KeptCityScreen> city) { kept_city_ = std::move(city); }

private:
    static std::shared_ptr<cells_game::Hero> new_hero() {
        auto hero = std::make_shared<cells_game::Hero>();
        hero->reset();
        return hero;
    }
    static std::shared_ptr<cells_game::LevelsManager> read_levels() {
        auto levels = std::make_shared<cells_game::LevelsManager>();
        levels->load(xml_parser::common_xml_file("levels.xml"));
        return levels;
    }

    std::shared_ptr<cells_game::KeptCityScreen> kept_city_;
};

} // namespace test_support
} // namespace kx
