/*
 * Lays a saved city out on a ground of its own, off screen, for the wallpaper picture. The
 * constructor builds the layout, measures the box around what is built, and scales and places the
 * ground from that box and the window size. The two free functions also serve the preview screen.
 */
#include "cells_game/previews/CityScreenShotControl.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/city_resources.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/city_model/saved_city_ground.h"
#include "cells_game/city_model/city_built_area.h"

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

// Null when the owner, its hero or the hero's city is absent. The city stays the hero's, so the
// pointer is good only as long as the hero keeps it.
const City* live_city(const GameRun* owner) {
    return owner && owner->hero() ? owner->hero()->city.get() : nullptr;
}

void grow_built_area_box(Vector2f& view_min, Vector2f& view_max, const SavedCityLayout& layout) {
    grow_built_area_box(view_min, view_max, layout.buildings, layout.roads, layout.city);
}

CityScreenShotControl::CityScreenShotControl(GameRun* owner_, std::shared_ptr<xml_parser::XMLNode> saved_city_)
    : BaseControl("screen_shot_control", owner_ ? owner_->interface_context() : nullptr),
      owner(owner_),
      saved_city(saved_city_),
      layout(context(), live_city(owner_), saved_city_) {
    layout.grid = get_city_map("default.city_map");
    SavedCityGround made = make_back_ground(context());
    ground = made.ground;
    add_child(ground);
    // The ripples keep the pose of their start; the instance is not kept.
    add_layout_layers(made, layout);
    layout.build();
    // Measured only after build(), when there are buildings and roads to grow the box, and before
    // fit_ground, which needs it.
    grow_built_area_box(view_min, view_max, layout);
    const Vector2f screen = owner ? owner->window_size() : GameRun::design_size();
    set_size(screen);
    on_size_changed();
    const GroundFit fit = fit_ground(view_min, view_max, screen, ground->size());
    view_min = fit.shown_min;
    ground->set_position(fit.position);
    // One factor on both axes keeps the city's proportions: at 0.5, a stretch of 2000 ground units
    // takes 1000.
    ground->set_linear_part(fit.scale, 0.0f, 0.0f, fit.scale);
    for (int i = 0; i < 100; ++i) update(0.1f);
}

CityScreenShotControl::~CityScreenShotControl() = default;

void CityScreenShotControl::on_update(float dt) { layout.update_people(dt); }

} // namespace cells_game
} // namespace kx
