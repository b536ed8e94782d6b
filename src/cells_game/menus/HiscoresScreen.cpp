/*
 * Builds a best-score overlay entirely in its constructor: a title chosen by the table's name,
 * then a column of rows, each with its own layers made from one shared row scene. The scores and
 * the highlight, a zero-based index into them, are read only during that build. A highlight beyond
 * the tenth score turns the ninth row into dots and puts that score in the tenth. After the build
 * the close button is what remains: it runs the callback once and then pops the overlay.
 */
#include "cells_game/menus/HiscoresScreen.h"

#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/image/Color4.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <algorithm>
#include <climits>

namespace kx {
namespace cells_game {
namespace {

using user_interface::BaseControl;

constexpr uint8_t kHiscoresCentred = BaseControl::kAnchorHorizontalCentre | BaseControl::kAnchorVerticalCentre;
constexpr uint8_t kLeftCentred = BaseControl::kAnchorLeft | BaseControl::kAnchorVerticalCentre;

// Colours are stored blue first; the values are RGB out of 255.
image::Color4f rgb(float r, float g, float b, float alpha) {
    // For example, rgb(84, 13, 13, 1.0f) passes 13/255, 13/255, 84/255 and 1 in that order, so the
    // red value goes in third.
    return image::Color4f(b / 255.0f, g / 255.0f, r / 255.0f, alpha);
}
const image::Color4f kPlainColour = rgb(60, 60, 60, 0.82f);
const image::Color4f kScoreColour = rgb(84, 13, 13, 1.0f);
const image::Color4f kTitleColour = rgb(84, 16, 16, 1.0f);

// The layer shown with the text as its child of its size; false without the layer.
bool fill_layer(const base_game::LayeredControls& layers, const std::string& layer_name,
                const std::shared_ptr<user_interface::TrueTypeTextControl>& text, uint8_t alignment,
                const image::Color4f& colour) {
    // The text is left untouched when the layer is missing. Otherwise it takes the layer's size,
    // so the alignment flags place it within the layer's box.
    const std::shared_ptr<base_game::MaskedControl> layer = required_layer(layers, layer_name, "best_scores_row");
    if (!layer) return false;
    layer->set_visible(true);
    text->alignment_flags = alignment;
    text->set_colour(colour);
    text->set_size(layer->size());
    text->set_enabled(false);
    layer->add_child(text);
    return true;
}

// The limit is applied in 64 bits before the cast: a score of 3,000,000,000 shows as 2,147,483,647
// instead of wrapping to a negative number. When the layer is missing the number is simply
// dropped.
void fill_number(user_interface::UserInterfaceContext* context, const base_game::LayeredControls& layers,
                 const std::string& layer_name, int32_t font_size, int64_t value, const image::Color4f& colour) {
    auto number = std::make_shared<NumericTextControl>(context, "text", "Lithos Pro", font_size, false);
    // Scores are unsigned; the label holds what fits.
    number->set_value(static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX)), -1.0f);
    number->refresh_text();
    fill_layer(layers, layer_name, number, kHiscoresCentred, colour);
}

} // namespace

// A highlight of -1 matches no row and leaves the plain list. The rows are not kept, so later
// changes to them do not show.
HiscoresScreen::HiscoresScreen(GameRun* owner, const std::string& table, std::function<void()> close_callback,
                               const HiscoreRows& rows, int highlight)
    : BaseScreenControl(owner->interface_context(), "HiscoresScreen"), on_close(std::move(close_callback)) {
    set_size(GameRun::design_size());
    add_back_shade(*this);
    layers_ = std::make_unique<base_game::LayeredControls>(context(), this,
                                                           base_game::get_ui_scene_description("best_scores"));
    disable_all_layers(*layers_);
    setup_button(*layers_, "close", [this] { on_close_button(); });

    // Two games keep tables of one look: the title says whose this is.
    title_ = base_game::localized_text(base_game::global_dictionary(), "best_scores_" + table, 1);
    // A missing layer costs only the heading; title_ is already set by then.
    if (const auto title_layer = required_layer(*layers_, "title", "best_scores")) {
        title_layer->set_visible(true);
        title_layer->set_renderable(nullptr);
        auto title = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro",
                                                                           kTitleFontSize, false);
        title->alignment_flags = kHiscoresCentred;
        title->set_colour(kTitleColour);
        title->set_size(title_layer->size());
        title->set_enabled(false);
        title->set_text(title_);
        title_layer->add_child(title);
    }

    const std::shared_ptr<base_game::MaskedControl> holder = required_layer(*layers_, "entries -p", "best_scores");
    // Without the holder the row lists stay empty, but the close button is already wired and still
    // works.
    if (!holder) return;
    holder->set_visible(true);
    // The same name goes on each row that shows a score, since the table belongs to one player;
    // without a hero it is empty.
    const std::wstring player = owner->hero() ? owner->hero()->name : std::wstring();
    const std::shared_ptr<base_game::UISceneDescription> row_scene =
        base_game::get_ui_scene_description("best_scores_row");
    const size_t shown = std::min(rows.size(), kShownRows);
    for (size_t i = 0; i < shown; ++i) {
        auto entry = std::make_shared<base_game::AnimatedControl>(context(), "entry");
        auto layers = std::make_unique<base_game::LayeredControls>(context(), entry.get(), row_scene);
        disable_all_layers(*layers);
        const float height = static_cast<float>(layers->scene_height());
        entry->set_size(mathematics::Vector2f(static_cast<float>(layers->scene_width()), height));
        // Rows are stacked by the scene's height: at a height of 40, the third row (i = 2) starts
        // at y = 80.
        entry->set_position(mathematics::Vector2f(0.0f, static_cast<float>(i) * height));
        holder->add_child(entry);
        // The comparison is made in int, so a negative highlight stays negative instead of
        // becoming a huge unsigned index.
        const bool lit = static_cast<int>(i) == highlight;
        const int32_t font_size = lit ? kHighlightFontSize : kFontSize;
        // The new score's larger letters stand on a lit band, so the row reads as the one just won.
        if (const auto band = layers->find("row_lit"); band && lit) band->set_visible(true);
        // With a highlight of 14, rows 0 to 7 show ranks 1 to 8, row 8 shows the dots and row 9
        // shows rank 15. With a highlight of 9 there is no gap, and the ten rows run straight
        // through.
        if (highlight > 9 && i == 8) {
            auto dots = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro",
                                                                              font_size, false);
            dots->set_text(L". . .");
            fill_layer(*layers, "name -p", dots, kHiscoresCentred, kScoreColour);
            for (const auto& layer : layers->controls()) {
                // The dots stand for no single score, so any layer with "photo" in its name is
                // hidden, and its hover and pressed states are cleared with it.
                if (layer->name().size() >= 5 && layer->name().find("photo") != std::string::npos) {
                    layer->set_visible(false);
                    layer->clear_hover();
                    layer->clear_pressed();
                }
            }
        } else {
            // Here n is the index into the scores and i the place on the screen; they differ only
            // in the tenth row when the highlight lies beyond it. The rank is n + 1.
            const size_t n = highlight > 9 && i == 9 ? static_cast<size_t>(highlight) : i;
            fill_number(context(), *layers, "rank -p", font_size, static_cast<int64_t>(n) + 1, kPlainColour);
            auto name = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro",
                                                                              font_size, false);
            name->set_text(player);
            fill_layer(*layers, "name -p", name, kLeftCentred, kPlainColour);
            // A highlight past the rows shows nothing rather than reading outside them.
            if (n < rows.size()) fill_number(context(), *layers, "score -p", font_size, rows[n].score, kScoreColour);
        }
        // The three lists grow together, so one index finds a row's control, layers and font size.
        // The layers were given a plain pointer to the entry, and the local pointer to them is
        // empty after the move.
        entries_.push_back(entry);
        row_layers_.push_back(std::move(layers));
        font_sizes_.push_back(font_size);
    }
}

// Destroying the screen does not run the callback; it is dropped uncalled if the button was never
// pressed.
HiscoresScreen::~HiscoresScreen() { on_close = nullptr; }

void HiscoresScreen::on_close_button() {
    // A second press during the fade-out would pop the overlay below.
    if (closed_) return;
    // Set before the callback runs, so a callback that leads back here returns at once. The
    // callback finishes before the overlay is popped.
    closed_ = true;
    play_button_sound();
    if (on_close) on_close();
    if (base_game::BaseScreensManager* manager = screens_manager()) manager->pop_overlay();
}

} // namespace cells_game
} // namespace kx
