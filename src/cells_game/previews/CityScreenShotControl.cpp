#include "cells_game/previews/CityScreenShotControl.h"

#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/city_errors.h"
#include "cells_game/city_model/city_resources.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/city_model/saved_city_ground.h"

#include <algorithm>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

const City* live_city(const GameRun* owner) {
    return owner && owner->hero() ? owner->hero()->city.get() : nullptr;
}

void grow_building_box(Vector2f& view_min, Vector2f& view_max, const BuildingState& state,
                       const BuildingDescription& kind) {
    const auto o = static_cast<size_t>(state.orientation);
    const mathematics::Vector2l origin = o < kind.origins.size() ? kind.origins[o] : mathematics::Vector2l(0, 0);
    const mathematics::Vector2l size = o < kind.dimensions.size() ? kind.dimensions[o] : mathematics::Vector2l(1, 1);
    const auto at = [](int64_t x, int64_t y) { return city_cell_position(saturate_int32(x), saturate_int32(y)); };
    const int64_t left = int64_t(state.x) - origin.x;
    const int64_t top = int64_t(state.y) - origin.y;
    const Vector2f a = at(left, top);
    const Vector2f b = at(left, top + size.y - 1);
    const Vector2f c = at(left + size.x - 1, top + size.y - 1);
    const Vector2f d = at(left + size.x - 1, top);
    const float half = kCityCellLength / 2.0f;
    view_max = Vector2f(std::max(view_max.x, d.x + half), std::max(view_max.y, c.y + half));
    view_min = Vector2f(std::min(view_min.x, b.x - half), std::min(view_min.y, a.y - half));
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
    layout.on_building = [this](const BuildingState& state, const BuildingDescription& kind) {
        grow_building_box(view_min, view_max, state, kind);
    };
    layout.build();
    layout.on_building = nullptr;
    const Vector2f screen = owner ? owner->window_size() : GameRun::design_size();
    set_size(screen);
    on_size_changed();
    const GroundFit fit = fit_ground(view_min, view_max, screen, ground->size());
    view_min = fit.shown_min;
    ground->set_position(fit.position);
    ground->set_linear_part(fit.scale, 0.0f, 0.0f, fit.scale);
    for (int i = 0; i < 100; ++i) update(0.1f);
}

CityScreenShotControl::~CityScreenShotControl() = default;

void CityScreenShotControl::on_update(float dt) { layout.update_people(dt); }

} // namespace cells_game
} // namespace kx
