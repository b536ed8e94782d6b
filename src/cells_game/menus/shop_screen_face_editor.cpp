// The face editor over the wear page: the "custom" layers of the shop's
// scene in a panel of their own, a face to edit and its arrows.
#include "cells_game/menus/ShopScreen.h"

#include "cells_game/menus/shop_screen_support.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/hero_face.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

namespace kx {
namespace cells_game {

// Takes the panel from the shop's own scene and moves the "custom" layers into it, so that one
// animation and one enabled flag drive the whole editor. The layers stay listed in shop_layers_
// after the move, which is why build_editor_face and the button setup can still find them there by
// name.
void ShopScreen::build_face_editor() {
    const Hero& hero = *owner_->hero();
    face_counts_ = face_counts(hero.is_male);
    // The face on_face_reset goes back to. Edits go straight into the hero, so these copies have
    // to be taken before the first arrow is pressed; on_face_done leaves them as they are.
    kept_mouth_ = hero.mouth_index;
    kept_nose_ = hero.nose_index;
    kept_eyes_ = hero.eyes_index;

    face_editor_panel_ = required_layer(*shop_layers_, "dummy_custom", shop_screen::kShopName);
    if (face_editor_panel_) {
        face_editor_panel_->set_renderable(nullptr);
        face_editor_panel_->set_visible(true);
        for (const auto& layer : shop_layers_->controls()) {
            // Tests the first six letters: "custom_done" passes, while "dummy_custom" does not, so
            // the panel is not added to itself.
            if (layer->name().compare(0, 6, "custom") != 0) continue;
            user_interface::BaseControl::detach_from_parent(layer.get());
            face_editor_panel_->add_child(layer);
        }
        attach_control_animation(face_editor_panel_, "personalize_panel");
        // The panel is visible from the start but disabled; on_edit_face enables it and plays its
        // animation, and on_face_done undoes both.
        face_editor_panel_->disable();
    }
    build_editor_face();
}

void ShopScreen::build_editor_face() {
    const bool male = owner_->hero()->is_male;
    if (!shop_layers_) return;
    if (const auto body = required_layer(*shop_layers_, male ? "custom_male" : "custom_female", shop_screen::kShopName))
        body->set_visible(true);
    const std::string host = male ? "custom_male_face" : "custom_female_face";
    // Without the host layer editor_face_layers_ is not set here. show_face checks for that and
    // still updates the face on the figure.
    if (!required_layer(*shop_layers_, host, shop_screen::kShopName)) return;
    editor_face_layers_ = build_face_scene(*shop_layers_, host, face_scene_name(male));
}

void ShopScreen::connect_face_editor_buttons() {
    const struct {
        const char* name;
        void (ShopScreen::*handler)();
    } buttons[] = {{"custom_done", &ShopScreen::on_face_done},
                   {"custom_random", &ShopScreen::on_face_random},
                   {"custom_reset", &ShopScreen::on_face_reset},
                   {"custom_eyes_left", &ShopScreen::on_eyes_left},
                   {"custom_eyes_right", &ShopScreen::on_eyes_right},
                   {"custom_nose_left", &ShopScreen::on_nose_left},
                   {"custom_nose_right", &ShopScreen::on_nose_right},
                   {"custom_mouth_left", &ShopScreen::on_mouth_left},
                   {"custom_mouth_right", &ShopScreen::on_mouth_right}};
    for (const auto& button : buttons) {
        // The table lives until the end of this method, while the buttons call back much later, so
        // each lambda keeps its own copy of the member pointer.
        const auto handler = button.handler;
        setup_button(*shop_layers_, button.name, [this, handler] { (this->*handler)(); });
    }
}

// Opens the editor by playing the panel's animation forward; on_face_done plays the same animation
// backward. Neither rewinds it, so a press halfway turns it round from where it stands. The event
// is fired even when the scene has no panel.
void ShopScreen::on_edit_face() {
    play_button_sound();
    fire_event("on_edit_face");
    if (!face_editor_panel_) return;
    if (!face_editor_panel_->is_enabled()) face_editor_panel_->set_enabled(true);
    shop_screen::run(face_editor_panel_->animation_instance.get(), false);
}

// There is nothing to store here: the arrows, random and reset have already written the hero's
// indices.
void ShopScreen::on_face_done() {
    play_button_sound();
    fire_event("on_cancel_edit_face");
    if (!face_editor_panel_) return;
    if (face_editor_panel_->is_enabled()) face_editor_panel_->disable();
    shop_screen::run(face_editor_panel_->animation_instance.get(), true);
}

void ShopScreen::on_face_reset() {
    play_button_sound();
    Hero& hero = *owner_->hero();
    hero.mouth_index = kept_mouth_;
    hero.nose_index = kept_nose_;
    hero.eyes_index = kept_eyes_;
    show_face();
}

// Draws a new index for each part separately. The table holds pointers to the hero's own fields,
// so writing through them changes the hero directly.
void ShopScreen::on_face_random() {
    play_button_sound();
    Hero& hero = *owner_->hero();
    const struct {
        int32_t* index;
        uint32_t count;
    } parts[] = {{&hero.mouth_index, face_counts_.mouth},
                 {&hero.nose_index, face_counts_.nose},
                 {&hero.eyes_index, face_counts_.eyes}};
    for (const auto& part : parts) {
        // A part with no variants in its scene count keeps its index, and face_index_random is not
        // asked to draw from an empty range.
        if (part.count > 0) *part.index = static_cast<int32_t>(face_index_random(part.count));
    }
    show_face();
}

// The arrows share this step. The index is a reference to the hero's field, so the new value is in
// place before show_face reads it back from the hero. The helpers work on unsigned values and get
// the count, so what happens at either end of the range is theirs to decide.
void ShopScreen::step_face(int32_t& index, uint32_t count, bool left) {
    shop_screen::play_shop_effect("sfx/sfx_wear.wav");
    const uint32_t value = static_cast<uint32_t>(index);
    index = static_cast<int32_t>(left ? face_index_left(value, count) : face_index_right(value, count));
    show_face();
}

void ShopScreen::on_nose_left() { step_face(owner_->hero()->nose_index, face_counts_.nose, true); }
void ShopScreen::on_nose_right() { step_face(owner_->hero()->nose_index, face_counts_.nose, false); }
void ShopScreen::on_eyes_left() { step_face(owner_->hero()->eyes_index, face_counts_.eyes, true); }
void ShopScreen::on_eyes_right() { step_face(owner_->hero()->eyes_index, face_counts_.eyes, false); }
void ShopScreen::on_mouth_left() { step_face(owner_->hero()->mouth_index, face_counts_.mouth, true); }
void ShopScreen::on_mouth_right() { step_face(owner_->hero()->mouth_index, face_counts_.mouth, false); }

} // namespace cells_game
} // namespace kx
