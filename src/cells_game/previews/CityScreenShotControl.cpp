#include "cells_game/previews/CityScreenShotControl.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityRoadRecord.h"
#include "cells_game/city_model/Road.h"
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

void grow_built_area_box(Vector2f& view_min, Vector2f& view_max, const SavedCityLayout& layout) {
    const auto grow = [&view_min, &view_max](const Vector2f& low, const Vector2f& high) {
        view_min = Vector2f(std::min(view_min.x, low.x), std::min(view_min.y, low.y));
        view_max = Vector2f(std::max(view_max.x, high.x), std::max(view_max.y, high.y));
    };
    for (const auto& building : layout.buildings) {
        if (!building || !building->diffuse_layer) continue;
        const CityItemLayer& layer = *building->diffuse_layer;
        const Vector2f at = layer.anchor + layer.picture_offset;
        for (const FrameListControl::Frame& frame : layer.frames())
            grow(at + frame.offset, at + frame.offset + frame.size);
    }
    // A road runs straight between its end cells: their diamonds bound it. The
    // map's own roads cross the fields from edge to edge: they are not the town.
    const Vector2f half(44.0f, 17.0f);
    const auto from_the_map = [&layout](const Road& road) {
        if (road.is_base) return true;
        if (!layout.city) return false;
        for (const CityRoadRecord& base : layout.city->roads())
            if (base.is_base && base.start_x == road.start_cell.x && base.start_y == road.start_cell.y &&
                base.end_x == road.end_cell.x && base.end_y == road.end_cell.y)
                return true;
        return false;
    };
    for (const auto& road : layout.roads) {
        if (!road || from_the_map(*road)) continue;
        for (const auto& cell : {road->start_cell, road->end_cell}) {
            const Vector2f at = city_cell_position(saturate_int32(cell.x), saturate_int32(cell.y));
            grow(at - half, at + half);
        }
    }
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
    grow_built_area_box(view_min, view_max, layout);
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
