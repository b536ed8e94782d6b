/*
 * Turns the name of a mini-game kind into a newly built screen, and tells beforehand whether a
 * name has one.
 */
#include "cells_game/minigames/minigame_screens.h"

#include "cells_game/minigames/BaseDifferencesLevelScreen.h"
#include "cells_game/minigames/BaseHOLevelScreen.h"
#include "cells_game/minigames/BaseMahjongLevelScreen.h"
#include "cells_game/minigames/BaseMemoriesLevelScreen.h"
#include "cells_game/minigames/BasePuzzleLevelScreen.h"
#include "cells_game/screen_kit/menu_support.h"

namespace kx {
namespace cells_game {

std::shared_ptr<base_game::BaseScreenControl> build_minigame_screen(const std::string& kind, GameRun* game_screen,
                                                                    uint32_t level) {
    if (kind == "mahjong") return std::make_shared<BaseMahjongLevelScreen>(kind, game_screen, level);
    if (kind == "hog") return std::make_shared<BaseHOLevelScreen>(kind, game_screen, level);
    if (kind == "memory") return std::make_shared<BaseMemoriesLevelScreen>(kind, game_screen, level);
    if (kind == "puzzle") return std::make_shared<BasePuzzleLevelScreen>(kind, game_screen, level);
    if (kind == "differences") return std::make_shared<BaseDifferencesLevelScreen>(kind, game_screen, level);
    // Any other name, such as an empty one or "Hog" with a capital, is reported and yields null,
    // so the caller has to check the result.
    report_menu_event("no mini-game screen of the kind \"" + kind + "\"");
    return nullptr;
}

bool minigame_kind_has_screen(const std::string& kind) {
    // Repeats the names tested in build_minigame_screen. A new kind must be added to both, or this
    // answer and the built screen would disagree.
    return kind == "mahjong" || kind == "hog" || kind == "memory" || kind == "puzzle" || kind == "differences";
}

} // namespace cells_game
} // namespace kx
