/*
 * Shows a saved city on a ground control that is moved beneath a view-sized scroller. The
 * constructor lays the city out, runs it for a while and then starts a glide to the built area;
 * from there on_update advances the glide and the people, while the scroller's callback sends
 * drags to drag_ground. Both ways of moving end in the ground's position, and both keep it within
 * limits taken from the scroller's and the ground's sizes. The wallpaper button does not capture
 * this screen but hands the owner a separate control made from the same saved city.
 */
#include "cells_game/previews/CityPreviewScreen.h"

#include "cells_game/city_model/BirdsControl.h"
#include "cells_game/city_model/CloudsControl.h"
#include "cells_game/city_model/city_built_area.h"
#include "cells_game/city_model/city_resources.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/previews/CityScreenShotControl.h"
#include "cells_game/city_model/saved_city_ground.h"
#include "cells_game/previews/wallpaper_file.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MoveControlModifier.h"
#include "kx/base_game/ScrollingControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <cmath>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

namespace {

Vector2f preview_position(const user_interface::BaseControl& control) { return control_position(control); }

// The hero preview's title ink (stored blue first) and the screens' title size.
const image::Color4f kTitleInk(138.0f / 255.0f, 224.0f / 255.0f, 1.0f, 1.0f);
constexpr int32_t kTitleSize = 34;

// Without a title the stored town reads as the live one.
void show_title(const base_game::LayeredControls& buttons) {
    // A scene without a "title" layer simply gets no title.
    const auto layer = buttons.find("title");
    if (!layer) return;
    auto text = std::make_shared<user_interface::TrueTypeTextControl>(layer->context(), "text", "Lithos Pro", kTitleSize,
                                                                      false);
    text->alignment_flags = user_interface::BaseControl::kAnchorHorizontalCentre |
                            user_interface::BaseControl::kAnchorVerticalCentre;
    text->set_colour(kTitleInk);
    text->set_size(layer->size());
    text->set_enabled(false);
    text->set_text(base_game::localized_text(base_game::global_dictionary(), "city_preview_title", 1));
    layer->add_child(text);
}

} // namespace

// The owner is dereferenced already in the initialiser list, so it must not be null. It is kept as
// a raw pointer that the button handlers use later, so it has to outlive the screen.
CityPreviewScreen::CityPreviewScreen(GameRun* owner_, std::shared_ptr<xml_parser::XMLNode> saved_city_)
    : BaseScreenControl(owner_->interface_context(), "screen_shot_control"),
      owner(owner_),
      saved_city(saved_city_),
      layout(owner_->interface_context(), live_city(owner_), saved_city_) {
    // The grid is set here and the layers are added further down, both ahead of layout.build(),
    // which lays the city out with them.
    layout.grid = get_city_map("default.city_map");
    set_size(owner->window_size());
    on_size_changed();
    SavedCityGround made = make_back_ground(context());
    ground = made.ground;
    back_layers = made.back;
    show_back_ground(*this, made);
    scroller = std::make_shared<base_game::ScrollingControl>(context(), "scrolling control");
    scroller->set_size(size());
    // Only the offset is used, as drag_ground reads the ground's position itself. The callback
    // holds a bare this, so the scroller must not call it after the screen is gone.
    scroller->scroll_callback = [this](const Vector2f&, const Vector2f& offset) { drag_ground(offset); };
    scroller->hit_transparent = true;
    add_child(scroller);
    add_layout_layers(made, layout);
    auto birds = std::make_shared<BirdsControl>(ground->size(), context());
    ground->add_child(birds);
    clouds = std::make_shared<CloudsControl>(ground->size(), context(), "city_clouds", Vector2f(1.0f, -0.2f), 5.0f,
                                             10.0f, 40.0f, 70.0f, 4.0f);
    clouds->disable();
    ground->add_child(clouds);
    buttons = std::make_shared<base_game::LayeredControls>(context(), this,
                                                           base_game::get_ui_scene_description("city_preview_buttons"));
    const Vector2f offset = owner->design_offset();
    offset_all_layers(*buttons, offset);
    disable_all_layers(*buttons);
    setup_button(*buttons, "back", [this] { on_back(); });
    position_layer_control(*buttons, "back", offset);
    setup_button(*buttons, "hero", [this] { on_hero(); });
    position_layer_control(*buttons, "hero", offset);
    setup_button(*buttons, "wallpaper", [this] { on_wallpaper(); });
    show_title(*buttons);
    layout.build();
    // A hundred steps of 0.1 s play ten seconds in advance, so the people are already on their way
    // when the screen appears. This has to stay ahead of scroll_to: a two-second glide started
    // earlier would be over within these steps and never be seen.
    for (int i = 0; i < 100; ++i) update(0.1f);
    // The scroll ends on the middle of what is built, the town rather than its
    // fields. A town spread wider than the view (a mine far off on the rock) is
    // seen where its buildings gather: the middle would be the grass between.
    Vector2f low(10000.0f, 10000.0f), high(-10000.0f, -10000.0f);
    // The box starts inside out, 10000 against -10000, so low.x <= high.x holds only once
    // something built has grown it. An empty town therefore keeps kOpeningGroundPoint.
    grow_built_area_box(low, high, layout);
    Vector2f point = kOpeningGroundPoint;
    if (low.x <= high.x) {
        point = (low + high) * 0.5f;
        const Vector2f heart = built_area_median(layout.buildings, point);
        // Each axis decides for itself. In a view 1024 wide, a town from x 200 to 1800 spans 1600,
        // so x moves from the middle, 1000, to the median; if its height fits the view, y keeps
        // the middle.
        if (high.x - low.x > scroller->size().x) point.x = heart.x;
        if (high.y - low.y > scroller->size().y) point.y = heart.y;
    }
    scroll_to(point, 2.0f);
}

CityPreviewScreen::~CityPreviewScreen() {
    // The animation is found by its name and may still be running when the screen goes; without
    // its callback, its end no longer calls anything.
    if (const auto ripples = running_animation("ripples")) ripples->end_callback = nullptr;
}

void CityPreviewScreen::on_update(float dt) {
    BaseScreenControl::on_update(dt);
    // The iterator steps on only past a mover that is still active. Erasing a finished one already
    // yields the next, so none is skipped.
    for (auto it = movers.begin(); it != movers.end();) {
        (*it)->update(dt);
        it = (*it)->active() ? it + 1 : movers.erase(it);
    }
    layout.update_people(dt);
}

void CityPreviewScreen::drag_ground(const Vector2f& offset) {
    // The ground stands on whole units and the fraction is carried to the next drag. From -100, a
    // drag of -2.6 gives -102.6: the ground goes to -102 and -0.6 is kept. The same drag again
    // gives -105.2, so it goes to -105 and keeps -0.2. Without the carry, slow drags would lose
    // their fractions and lag behind the mouse.
    const Vector2f p = preview_position(*ground) + offset + drag_remainder;
    const Vector2f view = preview_position(*scroller);
    const float x = clamp_ground_axis(p.x, view.x, scroller->size().x, ground->size().x);
    const float y = clamp_ground_axis(p.y, view.y, scroller->size().y, ground->size().y);
    const float tx = std::trunc(x);
    const float ty = std::trunc(y);
    // The remainder is taken after clamping, so a pull beyond the edge is dropped and does not
    // have to be dragged back first.
    drag_remainder = Vector2f(x - tx, y - ty);
    ground->set_position(Vector2f(tx, ty));
}

void CityPreviewScreen::scroll_to(const Vector2f& point, float seconds) {
    const Vector2f target = centred_ground_position(point, preview_position(*scroller), scroller->size(), ground->size());
    // The mover gets a bare pointer to the ground. The movers are declared after the ground in the
    // class, so they are released before the screen's own hold on it.
    movers.push_back(std::make_shared<base_game::MoveControlModifier>(ground.get(), nullptr, target, seconds));
}

void CityPreviewScreen::on_back() {
    play_button_sound();
    if (auto* manager = owner->manager()) manager->pop_screen();
}

void CityPreviewScreen::on_hero() {
    play_button_sound();
    owner->go_to_hero_preview(saved_city);
}

void CityPreviewScreen::on_wallpaper() {
    play_button_sound();
    // A new control is laid out for each press, so the picture covers the built area, without the
    // buttons and wherever the view was dragged.
    owner->request_capture(std::make_shared<CityScreenShotControl>(owner, saved_city),
                           wallpaper_callback(owner, kCityWallpaperSuffix));
}

void CityPreviewScreen::save_wallpaper(const std::shared_ptr<image::Image>& picture) {
    save_preview_wallpaper(owner, kCityWallpaperSuffix, picture);
}

} // namespace cells_game
} // namespace kx
