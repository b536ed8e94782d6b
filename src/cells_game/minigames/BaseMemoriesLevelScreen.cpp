/*
 * Runs a card matching board: builds it from level data, passes clicks to the rules object game_
 * and shows its answers as animation, sound and score. game_ holds the state of play, while cards_
 * holds one control per dealt card, in the same order as the grid. A click goes through on_pair(),
 * and when the second card's animation ends, on_pair_animation_ended() decides where both cards
 * go. Finding the last pair or skipping leads to finish_game().
 */
#include "cells_game/minigames/BaseMemoriesLevelScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/minigames/minigame_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

using base_game::AnimatedControl;
using base_game::AnimationInstance;
using mathematics::Vector2f;

namespace {

const char* const kMemoriesFile = "memories.xml";

} // namespace

KX_DEFINE_TYPE_ID(BaseMemoriesLevelScreen);

// level_ must be set before open() receives the callback, because build() reads it.
BaseMemoriesLevelScreen::BaseMemoriesLevelScreen(const std::string& kind, GameRun* game_screen, uint32_t level)
    : PictureGameScreen(kind, game_screen), level_(level) {
    open([this] { build(); });
}

int32_t BaseMemoriesLevelScreen::type_id() const { return s_type_id; }

// An empty error_ means success. create_cards() can set it too, so it is tested a second time
// rather than handled in an else branch.
void BaseMemoriesLevelScreen::build() {
    const MinigameBackdrop backdrop =
        build_minigame_backdrop(*this, "memory_minigame_back", [this] { on_skip_clicked(); });
    back_ = backdrop.back;
    plane_ = backdrop.plane;
    scores_text_ = backdrop.scores_text;
    const std::shared_ptr<xml_parser::XMLFile> file = xml_parser::common_xml_file(kMemoriesFile);
    const auto root = file ? file->root() : nullptr;
    error_ = root ? game_.read_level(*root, level_) : "the file is missing or unreadable";
    if (error_.empty()) create_cards();
    if (!error_.empty()) {
        // Only "skip" is live: score 0, no cards.
        report_unplayable_level(kMemoriesFile, level_, error_);
        // Drops whatever a failed read or deal left behind, so the score shown next and the one
        // passed on by skip come from a fresh game.
        game_ = MemoriesGame();
    }
    if (scores_text_) scores_text_->set_value(game_.score().score(), -1.0f);
    create_scenario_layer();
    start_scenario("memories_tutorial", false);
}

void BaseMemoriesLevelScreen::create_cards() {
    const base_game::LayeredControls symbols(context(), nullptr, base_game::get_ui_scene_description("symbols"));
    const base_game::LayeredControls bricks(context(), nullptr, base_game::get_ui_scene_description("bricks"));
    std::vector<std::string> names;
    // The names keep the order of symbols.controls(), because a dealt card's symbol is later used
    // as an index into that same list.
    for (const auto& symbol : symbols.controls()) names.push_back(symbol->name());
    ThreadRandomSource random;
    error_ = game_.deal(names, random);
    if (!error_.empty()) return;
    const Vector2f size(static_cast<float>(bricks.scene_width()), static_cast<float>(bricks.scene_height()));
    // The face "-0" lies beneath the symbol once the card is turned; a drawn
    // "card_back" layer, when the data has one, is what a face-down card shows.
    const auto face = bricks.find("-0");
    const auto drawn_back = bricks.find("card_back");
    // With no "card_back" layer, "-0" itself serves as the back and no plate is passed.
    const auto back = drawn_back ? drawn_back : face;
    const auto plate = drawn_back ? face : nullptr;
    // Columns outside, rows inside: card() relies on this order to find a control.
    for (int32_t c = 0; c < game_.lx(); ++c) {
        for (int32_t r = 0; r < game_.ly(); ++r) {
            const int32_t symbol = game_.card(c, r)->symbol;
            const auto position = MemoriesGame::card_position(c, r, game_.lx(), game_.ly(),
                                                              GameRun::design_size().x, GameRun::design_size().y);
            auto container = make_symbol_tile(*plane_, size, Vector2f(position.x, position.y), back.get(),
                                              symbols.controls()[static_cast<size_t>(symbol)].get(), "memories_slot",
                                              plate.get());
            container->set_enabled(true);
            // The position is captured by value, so each card reports its own column and row after
            // the loops end.
            container->click_callback = [this, c, r] { on_pair(c, r); };
            cards_.push_back(container);
        }
    }
}

std::shared_ptr<AnimatedControl> BaseMemoriesLevelScreen::card(int32_t c, int32_t r) const {
    if (!game_.card(c, r)) return nullptr;
    // Column by column index: with 4 rows, card (2, 1) is at 2 * 4 + 1 = 9. The size check covers
    // a grid whose controls were not created.
    const size_t i = static_cast<size_t>(c * game_.ly() + r);
    return i < cards_.size() ? cards_[i] : nullptr;
}

Vector2f BaseMemoriesLevelScreen::card_centre(int32_t c, int32_t r) const {
    const auto container = card(c, r);
    return container ? centre_in(*container, this) : Vector2f();
}

void BaseMemoriesLevelScreen::on_pair(int32_t c, int32_t r) {
    // Read before click(), which may change which card counts as the first.
    const auto first = game_.first_card();
    const MemoriesGame::Click click = game_.click(c, r);
    const auto clicked = card(c, r);
    AnimationInstance* instance = clicked ? clicked->animation_instance.get() : nullptr;
    if (click.turn == MemoriesGame::Turn::ignored || !instance) return;
    if (click.turn == MemoriesGame::Turn::first) {
        play_effect_sound("sfx/sfx_item_select.wav");
        // A new turn sends every unmatched card back, even if the last pair is still moving.
        // Matched cards are skipped and keep their callback, so a found pair still finishes its
        // own animation.
        for (int32_t x = 0; x < game_.lx(); ++x) {
            for (int32_t y = 0; y < game_.ly(); ++y) {
                const auto other = card(x, y);
                if (game_.card(x, y)->matched || !other || !other->animation_instance) continue;
                // Otherwise the callback of the previous miss could fire later and move cards that
                // already belong to the new turn.
                other->animation_instance->end_callback = nullptr;
                play_towards(*other->animation_instance, nullptr, true);
            }
        }
        // Must follow the loop, which also turned the clicked card back.
        play_towards(*instance, "appear", false);
        return;
    }
    play_towards(*instance, "appear", false);
    if (click.turn == MemoriesGame::Turn::pair) {
        play_effect_sound("sfx/sfx_cell_break_0.wav");
        if (scores_text_) scores_text_->set_value(game_.score().score(), 0.5f);
        spawn_money_effect(*this, effect_moves_, game_.pair_points(), "gold", centre_in(*clicked, this));
        clicked->set_enabled(false);
        if (const auto other = card(first.x, first.y)) other->set_enabled(false);
        if (click.completed) finish_game(game_.score(), true, game_.best_streak(), std::string(), 0.2f);
    } else {
        play_effect_sound("sfx/sfx_item_select.wav");
        if (click.fined && scores_text_) scores_text_->set_value(game_.score().score(), 0.5f);
    }
    const mathematics::Vector2<int32_t> second(c, r);
    // Only the second card carries the callback, and it holds positions, so the controls are
    // looked up again when it fires.
    instance->end_callback = [this, second, first] { on_pair_animation_ended(second, first); };
}

// Compares the symbols again: 3 and 3 play on forwards, 3 and 5 play in reverse. The positions are
// taken by value because clearing end_callback drops the lambda that captured them.
void BaseMemoriesLevelScreen::on_pair_animation_ended(mathematics::Vector2<int32_t> second,
                                                      mathematics::Vector2<int32_t> first) {
    const MemoriesCard* a = game_.card(second.x, second.y);
    const MemoriesCard* b = game_.card(first.x, first.y);
    const bool equal = a && b && a->symbol == b->symbol;
    for (const auto& p : {second, first}) {
        const auto container = card(p.x, p.y);
        if (!container || !container->animation_instance) continue;
        // Cleared before the next movement starts, or its end would call this method again.
        container->animation_instance->end_callback = nullptr;
        play_towards(*container->animation_instance, nullptr, !equal);
    }
}

void BaseMemoriesLevelScreen::place_result(MinigameResultDialog&) {
    // The last pair would still hold its faces under the dialog's shade: every
    // found pair stands vanished, as it would a moment later.
    for (int32_t x = 0; x < game_.lx(); ++x) {
        for (int32_t y = 0; y < game_.ly(); ++y) {
            const MemoriesCard* found = game_.card(x, y);
            const auto container = card(x, y);
            // After a skip, cards without a found partner stay as they are.
            if (!found || !found->matched || !container || !container->animation_instance) continue;
            base_game::AnimationInstance& instance = *container->animation_instance;
            if (!instance.animation) continue;
            // Without this, a pending callback could restart a card that is already set to its
            // final state.
            instance.end_callback = nullptr;
            instance.playing = false;
            instance.reverse = false;
            // The end of the animation is the vanished state, so the card jumps there instead of
            // playing on.
            instance.time = instance.animation->length();
            instance.apply_at(instance.time);
        }
    }
}

void BaseMemoriesLevelScreen::on_skip_clicked() {
    // Passes on the score gathered so far; the false marks a board left early, where on_pair()
    // passes true.
    finish_game(game_.score(), false, game_.best_streak(), std::string(), 0.0f);
}

void BaseMemoriesLevelScreen::on_update(float dt) {
    BaseGameLevelScreen::on_update(dt);
    // The score's clock runs only while the screen is enabled and no scenario is showing.
    // advance() comes first in the condition, so it runs even without a score text.
    if (game_.score().advance(dt, is_enabled() && !scenario()) && scores_text_) {
        scores_text_->set_value(game_.score().score(), 0.5f);
    }
    update_running_movers(effect_moves_, dt);
}

} // namespace cells_game
} // namespace kx
