// The hero's figure on the wear page: the worn wears, the hovered one tried
// on with sparkles, and the face it shares with the face editor.
#include "cells_game/menus/ShopScreen.h"

#include "cells_game/city_dialogs/ShopTooltipHint.h"
#include "cells_game/menus/shop_screen_support.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/WearItem.h"
#include "cells_game/player/hero_face.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

#include <cmath>

namespace kx {
namespace cells_game {

// Puts the figure's scene inside the wardrobe's "hero -c" layer, which serves as a bare stand: its
// own picture is dropped and the layer is made visible to carry its children. Without that layer
// figure_layers_ is not set, and the methods that dress the figure check for this.
void ShopScreen::build_figure() {
    const bool male = owner_->hero()->is_male;
    const auto stand = required_layer(*wardrobe_layers_, "hero -c", shop_screen::kShopName);
    if (!stand) return;
    stand->set_renderable(nullptr);
    stand->set_visible(true);
    figure_layers_ =
        std::make_shared<base_game::LayeredControls>(context(), stand.get(), shop_screen::scene(male ? "tarvo" : "tarvina"));
    // The face is a scene of its own hung in the figure's "face" layer. show_face skips it when
    // the layer is missing.
    if (required_layer(*figure_layers_, "face", shop_screen::kShopName))
        figure_face_layers_ = build_face_scene(*figure_layers_, "face", face_scene_name(male));
    disable_all_layers(*figure_layers_);
}

// The wear page rests in its hover animation's grey; the figure and the face
// editor's portrait, drawn through it, would show tan skin. Their hosts undo
// that grey, and follow it through the page's fades, after the page's
// animation has set it.
void ShopScreen::on_update(float dt) {
    BaseScreenWithScenario::on_update(dt);
    // Colours multiply down the tree, so the host gets the reciprocal: under a grey of 0.5 it is
    // set to 2.0, and 0.5 * 2.0 gives 1.0 again. At 0.01 or below the factor stays 1, because near
    // black the division would blow up.
    const auto undo = [](float grey) { return grey > 0.01f ? 1.0f / grey : 1.0f; };
    const bool male = owner_->hero()->is_male;
    const std::pair<base_game::LayeredControls*, const char*> hosts[] = {
        {wardrobe_layers_.get(), "hero -c"},
        {shop_layers_.get(), male ? "custom_male" : "custom_female"},
        {shop_layers_.get(), male ? "custom_male_face" : "custom_female_face"}};
    for (const auto& [layers, name] : hosts) {
        const auto host = layers ? layers->find(name) : nullptr;
        // A host outside the tree has no colour above it to undo.
        if (!host || !host->parent()) continue;
        // Read from the parent, not from the host: the host's own world colour already holds the
        // last correction and would feed it back. The alpha factor stays 1, so a fade in
        // transparency still reaches the figure.
        const image::Color4f& above = host->parent()->world_colour();
        const image::Color4f true_colours(undo(above.r), undo(above.g), undo(above.b), 1.0f);
        if (host->colour() != true_colours) host->set_colour(true_colours);
    }
}

// The hero's nose, mouth and eyes on the figure and in the editor.
void ShopScreen::show_face() {
    const Hero& hero = *owner_->hero();
    base_game::LayeredControls* faces[] = {figure_face_layers_.get(), editor_face_layers_.get()};
    // Everything is hidden first, since the old nose, mouth or eyes would otherwise stay beside
    // the new ones.
    for (base_game::LayeredControls* face : faces) {
        if (face) hide_all_layers(*face);
    }
    // Layer names are a prefix and the index: nose 3 is "noses_3". The mouth's layers are called
    // "lips_". A name the scene lacks is skipped below, and that part is then not shown.
    const std::string parts[] = {"noses_" + std::to_string(hero.nose_index), "lips_" + std::to_string(hero.mouth_index),
                                 "eyes_" + std::to_string(hero.eyes_index)};
    for (const std::string& part : parts) {
        for (base_game::LayeredControls* face : faces) {
            if (!face) continue;
            if (const auto layer = face->find(part)) layer->set_visible(true);
        }
    }
}

// Sets the layer of each wear from what the hero really has on, hiding as well as showing, so it
// also wipes out whatever preview_wear did.
void ShopScreen::refresh_hero_figure() {
    const Hero& hero = *owner_->hero();
    // wear_at returns null past the last wear, which ends the walk.
    for (int i = 0; const auto wear = hero.wear_at(i); ++i) set_figure_layer(hero.is_wear_dressed(wear->name), wear->name);
}

void ShopScreen::set_figure_layer(bool visible, const std::string& wear) {
    if (!figure_layers_) return;
    const auto layer = figure_layers_->find(wear);
    if (layer && layer->is_visible() != visible) layer->set_visible(visible);
}

// Tries the wear on in the picture alone: its layer is shown and those of its conflicts are
// hidden, while the hero stays dressed as before. refresh_hero_figure takes it back.
void ShopScreen::preview_wear(const std::shared_ptr<WearItem>& wear) {
    set_figure_layer(true, wear->name);
    for (const WearItem* other : wear->conflicts) {
        if (other) set_figure_layer(false, other->name);
    }
}

void ShopScreen::on_wear_enter(const std::shared_ptr<WearItem>& wear,
                               const std::shared_ptr<base_game::AnimatedControl>& hint) {
    // The cursor can enter a new row before the old one reports its leave, so the old row's hover
    // is put out here.
    if (hovered_wear_ && hovered_wear_ != wear) show_item_hover(hovered_wear_->name, false);
    hovered_wear_ = wear;
    show_item_hover(wear->name, true);
    // The figure goes back to the worn wears before the new one is tried on, or the previous
    // preview would remain underneath.
    refresh_hero_figure();
    preview_wear(wear);
    if (figure_layers_) add_hover_sparkles(figure_layers_->find(wear->name));
    const Hero& hero = *owner_->hero();
    // The bubble is for a wear the hero neither owns nor can pay for.
    if (hint && !is_affordable(hero, *wear) && !hero.is_wear_bought(wear->name)) {
        make_way_for_bubble(wear->name, hint.get(), true);
        // The hint waits parked at "default_end" of its animation, so playing in reverse brings it
        // in and playing forward sends it out.
        shop_screen::run(hint->animation_instance.get(), true);
    }
}

void ShopScreen::on_wear_leave(const std::shared_ptr<WearItem>& wear,
                               const std::shared_ptr<base_game::AnimatedControl>& hint) {
    if (hint) shop_screen::run(hint->animation_instance.get(), false);
    make_way_for_bubble(wear->name, hint.get(), false);
    show_item_hover(wear->name, false);
    // The hint, the mark and the row's hover are already put right. The figure keeps its preview
    // while the screen is disabled, and it is also left alone when another wear has been entered
    // meanwhile, since it then shows that one.
    if (!is_enabled() || hovered_wear_ != wear) return;
    if (figure_layers_) hurry_sparkles(figure_layers_->find(wear->name));
    refresh_hero_figure();
}

// The bubble points at the price over the place of the row's NEW mark: the
// mark steps left of it while it shows, and back when it goes.
void ShopScreen::make_way_for_bubble(const std::string& wear, const base_game::AnimatedControl* hint, bool shown) {
    const auto marks = new_marks_.find(wear);
    if (marks == new_marks_.end()) return;
    // create_item puts the bubble into the hint as its first child, and this lookup relies on
    // that.
    const auto* bubble = hint && !hint->children().empty()
                             ? dynamic_cast<const ShopTooltipHint*>(hint->children().front().get())
                             : nullptr;
    const float gap = 6.0f;
    for (const auto& mark : marks->second) {
        const mathematics::Vector2f at = control_position(*mark);
        // The map holds the x a mark had before it stepped aside; an entry also tells that the
        // mark is away from its place.
        const auto moved = marks_moved_for_bubble_.find(mark.get());
        if (!shown) {
            if (moved == marks_moved_for_bubble_.end()) continue;
            mark->set_position(mathematics::Vector2f(moved->second, at.y));
            marks_moved_for_bubble_.erase(moved);
            continue;
        }
        // A mark that has already moved is left alone, or its shifted x would be stored as its
        // home and it could not get back.
        if (!bubble || moved != marks_moved_for_bubble_.end()) continue;
        // The furthest right the mark may start. With the bubble's left edge at 300 and a mark 40
        // wide this is 300 - 6 - 40 = 254: a mark at 270 moves to 254, one at 200 stays and gets
        // no entry.
        const float room = bubble->left_edge() - gap - mark->size().x;
        if (at.x <= room) continue;
        marks_moved_for_bubble_[mark.get()] = at.x;
        mark->set_position(mathematics::Vector2f(std::round(room), at.y));
    }
}

// One wear may have several rows, so the "hover" layer is switched in each of them.
void ShopScreen::show_item_hover(const std::string& wear_name, bool shown) {
    const auto items = item_controls_.find(wear_name);
    if (items == item_controls_.end()) return;
    for (const auto& item : items->second)
        for (const auto& layer : item->children())
            if (layer->name() == "hover" && layer->is_visible() != shown) layer->set_visible(shown);
}

// Tries random points on the wear's layer, with a number of attempts that depends on the size of
// its mask. An attempt that finds no point is dropped without a retry, so there may be fewer
// sparkles than attempts.
void ShopScreen::add_hover_sparkles(const std::shared_ptr<base_game::MaskedControl>& layer) {
    if (!layer) return;
    const MaskView mask = shop_screen::mask_view(layer);
    const uint32_t attempts = layer->mask ? hover_sparkle_attempts(mask.width, mask.height) : 0;
    mathematics::Vector2f point;
    for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
        if (!draw_sparkle_point(mask, point)) continue;
        // Each sparkle waits up to half the animation's "default_end" time and runs at a speed
        // from 1.7 to 2.2. make_sparkle returns it stopped, so it is started here.
        shop_screen::make_sparkle(context(), *layer, point, 0.5f, 1.7f, 0.5f)->playing = true;
    }
}

// The sparkles are not removed but sped up to 3, above the 1.7 to 2.2 they start with, so they
// burn out soon and leave through their own end callback.
void ShopScreen::hurry_sparkles(const std::shared_ptr<base_game::MaskedControl>& layer) {
    if (!layer) return;
    for (const auto& child : layer->children()) {
        const auto effect = std::dynamic_pointer_cast<base_game::AnimatedControl>(child);
        if (effect && effect->animation_instance) effect->animation_instance->speed = 3.0f;
    }
}

} // namespace cells_game
} // namespace kx
