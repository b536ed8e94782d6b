#pragma once

#include "../../menus/support/MenuFixture.h"

#include "cells_game/flow/Hero.h"
#include "cells_game/minigames/MinigameResultDialog.h"

namespace kx {
namespace test_support {

// The picture games' shared scenes in memory: table, score, symbols, tile
// faces, result dialog and money label.
class MinigameFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        put_scene("common_minigames_back", {{"back", 0, 0, 1024, 768}, {"skip -n", 900, 700, 100, 40}});
        for (const char* top : {"mahjong_minigame_back", "memory_minigame_back"}) put_scene(top, {{"scores", 20, 20, 200, 50}});
        put_scene("symbols", {{"s03-a", 3, 5, 36, 52}, {"s04-b", 3, 5, 36, 52}}, 46, 66);
        put_scene("bricks", {{"-0", 0, 0, 46, 66}, {"-1", 0, 0, 46, 66}, {"-2", 0, 0, 46, 66}}, 46, 66);
        put_scene("result_level_minigame", {{"gold", 400, 300, 200, 50, true}, {"silver", 400, 380, 200, 50, true},
                                            {"data_0", 400, 460, 200, 40, true}, {"txt_4", 200, 460, 150, 40}});
        put_scene("chapters_signs", {{"sign"}});
        put_scene("building_money", {{"price", 0, 0, 80, 40, true}, {"gold", 80, 0, 40, 40, true}}, 120, 40);
        put_animation("building_money", fade_animation_bytes("control", {{0.0f, 1.0f}, {1.0f, 0.0f}},
                                                             {{"default_end", 1.0f}}));
        gold_before = game->hero->gold;
        silver_before = game->hero->silver;
    }

    std::shared_ptr<cells_game::MinigameResultDialog> result() const {
        return std::dynamic_pointer_cast<cells_game::MinigameResultDialog>(top_overlay());
    }

    int32_t gold_before = 0;
    int32_t silver_before = 0;
};

} // namespace test_support
} // namespace kx
