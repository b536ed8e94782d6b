/*
 * Rebuilds a saved hero from layered scenes, for a screen with buttons and for an off-screen
 * wallpaper control. Both pass the snapshot to build_hero_portrait, which reads the look from it,
 * nests the scenes and shows the layers the look names. They differ in size, placing and trophy
 * scene, and only the screen adds buttons and a title. The screen's wallpaper button creates the
 * off-screen control from the same snapshot and hands it to the owner for capture.
 */
#include "cells_game/previews/HeroPreviewScreen.h"

#include "cells_game/city_model/City.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/player/hero_face.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/previews/CityScreenShotControl.h"
#include "cells_game/previews/saved_hero_look.h"
#include "cells_game/previews/wallpaper_file.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {

using mathematics::Vector2f;

// A name without a layer is passed over, so clothes, face parts or trophies that a scene does not
// have are simply left out.
void make_visible(const base_game::LayeredControls& layers, const std::string& name) {
    if (const auto layer = layers.find(name))
        if (!layer->is_visible()) layer->set_visible(true);
}

// The constructor is given the parent, so callers make no add_child call for the scene.
std::shared_ptr<base_game::LayeredControls> scene_under(user_interface::BaseControl& parent, const std::string& scene) {
    return std::make_shared<base_game::LayeredControls>(parent.context(), &parent,
                                                        base_game::get_ui_scene_description(scene));
}

} // namespace

// This is the count as read from the snapshot; build_hero_portrait caps it further by the layers
// of its trophy scene.
int32_t trophy_count(const GameRun* owner, const xml_parser::XMLNode& saved_hero) {
    return read_saved_hero_look(saved_hero, owner ? owner->levels_manager().get() : nullptr).trophies;
}

HeroPortrait build_hero_portrait(const GameRun* owner, const xml_parser::XMLNode& saved_hero,
                                 user_interface::BaseControl& background, const char* trophy_scene) {
    HeroPortrait made;
    const SavedHeroLook look = read_saved_hero_look(saved_hero, owner ? owner->levels_manager().get() : nullptr);
    const bool male = look.is_male;
    made.trophies = scene_under(background, trophy_scene);
    disable_all_layers(*made.trophies);
    // The trophy room's title does not name a portrait.
    if (const auto title = made.trophies->find("title")) title->set_visible(false);
    made.portrait_layers = scene_under(background, male ? "male_screenshot" : "female_screenshot");
    // The host gives up its own picture and serves as a holder: the figure hangs under "hero -c",
    // and the face scene under the figure's "face" layer. It is made visible because the figure is
    // shown through it.
    if (const auto host = made.portrait_layers->find("hero -c")) {
        host->set_renderable(nullptr);
        if (!host->is_visible()) host->set_visible(true);
        made.hero_layers = scene_under(*host, male ? "tarvo" : "tarvina");
        made.face_layers = build_face_scene(*made.hero_layers, "face", face_scene_name(male));
        disable_all_layers(*made.hero_layers);
    }
    // Null when either host is missing, "hero -c" in the portrait or "face" in the figure.
    if (made.face_layers) {
        // The index is part of the layer's name: nose 2 shows "noses_2" and mouth 0 shows
        // "lips_0".
        make_visible(*made.face_layers, "noses_" + std::to_string(look.nose_index));
        make_visible(*made.face_layers, "lips_" + std::to_string(look.mouth_index));
        make_visible(*made.face_layers, "eyes_" + std::to_string(look.eyes_index));
    }
    if (made.hero_layers)
        for (const std::string& wear : look.dressed_wears) make_visible(*made.hero_layers, wear);
    // The scene's layers bound the count, whatever the chapter says.
    const int32_t shown = std::min<int64_t>(look.trophies, static_cast<int64_t>(made.trophies->controls().size()));
    // Trophy layers are named from "1", so a count of 3 shows "1", "2" and "3", and 0 shows none.
    // The cap counts all the scene's layers, the title too, so the last names may not exist;
    // make_visible passes over them.
    for (int32_t i = 1; i <= shown; ++i) make_visible(*made.trophies, std::to_string(i));
    return made;
}

HeroPreviewScreen::HeroPreviewScreen(GameRun* owner_, std::shared_ptr<xml_parser::XMLNode> saved_hero_)
    : CommonScreenControl(owner_->interface_context(), "screen_shot_control"), owner(owner_), saved_hero(std::move(saved_hero_)) {
    // The screen keeps the fixed design size and is shifted by the design offset, whereas the
    // wallpaper control below takes its size from the window.
    set_size(GameRun::design_size());
    on_size_changed();
    set_position(owner->design_offset());
    background = std::make_shared<user_interface::BaseControl>("background", context());
    add_child(background);
    background->set_size(size());
    // The palace is looked for in the live city, not in the snapshot, so an old hero gets the
    // advanced trophies as soon as the present city has one. Without a live city the plain ones
    // are used.
    const City* city = live_city(owner);
    const bool palace = city && city->has_building("palace");
    // The member is read here because the parameter was moved from and is empty by now. The
    // snapshot is dereferenced, so it must not be null.
    const HeroPortrait made = build_hero_portrait(owner, *saved_hero, *background, palace ? "trophies_adv" : "trophies");
    portrait_layers = made.portrait_layers;
    hero_layers = made.hero_layers;
    face_layers = made.face_layers;
    buttons = scene_under(*this, "hero_preview_buttons");
    disable_all_layers(*buttons);
    // The look is read a second time because the portrait hands back only its scenes, not the
    // gender.
    make_visible(*buttons, read_saved_hero_look(*saved_hero, owner->levels_manager().get()).is_male ? "title_hero"
                                                                                                     : "title_heroine");
    setup_button(*buttons, "back", [this] { on_back(); });
    setup_button(*buttons, "wallpaper", [this] { on_wallpaper(); });
    create_side_panels(*this, *this);
}

HeroPreviewScreen::~HeroPreviewScreen() = default;

void HeroPreviewScreen::on_back() {
    play_button_sound();
    if (auto* manager = owner->manager()) manager->pop_screen();
}

void HeroPreviewScreen::on_wallpaper() {
    play_button_sound();
    // The capture gets a portrait of its own, so it holds neither the buttons nor the title of
    // this screen.
    owner->request_capture(std::make_shared<HeroScreenShotControl>(owner, saved_hero),
                           wallpaper_callback(owner, kHeroWallpaperSuffix));
}

void HeroPreviewScreen::save_wallpaper(const std::shared_ptr<image::Image>& picture) {
    save_preview_wallpaper(owner, kHeroWallpaperSuffix, picture);
}

HeroScreenShotControl::HeroScreenShotControl(GameRun* owner_, std::shared_ptr<xml_parser::XMLNode> saved_hero_)
    : BaseControl("screen_shot_control", owner_->interface_context()), owner(owner_), saved_hero(std::move(saved_hero_)) {
    const Vector2f screen = owner->window_size();
    background = std::make_shared<user_interface::BaseControl>("background", context());
    add_child(background);
    background->set_size(screen);
    // The background keeps the full window width but starts 100 to the left, and the control is
    // 200 narrower. In a window 1024 wide the control is 824 wide and covers the background from
    // 100 to 924, so 100 is cut from each side and the figure stays centred.
    background->set_position(Vector2f(-100.0f, 0.0f));
    set_size(Vector2f(screen.x - 200.0f, screen.y));
    on_size_changed();
    const HeroPortrait made = build_hero_portrait(owner, *saved_hero, *background, "trophies_adv");
    portrait_layers = made.portrait_layers;
    hero_layers = made.hero_layers;
    face_layers = made.face_layers;
}

HeroScreenShotControl::~HeroScreenShotControl() = default;

} // namespace cells_game
} // namespace kx
