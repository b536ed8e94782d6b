#include "cells_game/minigames/minigame_support.h"

#include "cells_game/flow/BaseScreenWithScenario.h"
#include "cells_game/flow/GameScreen.h"
#include "cells_game/flow/Hero.h"
#include "cells_game/menus/menu_support.h"
#include "cells_game/minigames/MinigameResultDialog.h"

#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"

#include <memory>
#include <utility>

namespace kx {
namespace cells_game {

void pay_and_show_result(base_game::BaseScreenControl& screen, GameScreen* game_screen,
                         const MinigamePayment& payment, int32_t third, const std::string& name,
                         std::function<void()> on_close) {
    if (game_screen && game_screen->hero) {
        game_screen->hero->gold += payment.gold;
        game_screen->hero->silver += payment.silver;
    }
    auto dialog = std::make_shared<MinigameResultDialog>(std::move(on_close), game_screen, payment.gold,
                                                         payment.silver, third, name);
    if (base_game::BaseScreensManager* manager = screen.screens_manager()) manager->push_overlay(dialog);
}

void minigame_back_to_city(GameScreen* game_screen) {
    if (auto provider = base_game::ProfilesManagerProvider::instance()) provider->save();
    if (!game_screen) return;
    if (const auto city = std::dynamic_pointer_cast<BaseScreenWithScenario>(game_screen->kept_city_screen)) {
        city->run_actions(city->current_phase());
    }
    game_screen->show_city();
}

void report_unplayable_level(const std::string& file, uint32_t level, const std::string& error) {
    report_menu_event("\"" + file + "\" level " + std::to_string(level) + " cannot be played: " + error);
}

} // namespace cells_game
} // namespace kx
