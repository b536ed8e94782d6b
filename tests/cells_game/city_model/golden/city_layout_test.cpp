// The demo cities as the player sees them, measured rather than looked at:
// every building's picture stands on its own footprint, whatever stands in
// front of another thing is drawn after it, and walkers and traders keep to
// the cells where road tiles are drawn.
#include "CityDemoScene.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/user_interface_pc/Window.h"

#include "../../menus/golden/golden_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kx::cells_game;
using kx::mathematics::Vector2f;

constexpr int kLayoutSteps = 240;
constexpr int kLayoutCheckEvery = 8;

// Grid coordinates (cell centres at whole numbers) of a screen point on the ground.
Vector2f grid_point(const Vector2f& screen) {
    const float a = (screen.x - 819.0f) / 44.0f, b = (screen.y + 280.0f) / 17.0f;
    return {(a + b) / 2.0f, (b - a) / 2.0f};
}

Vector2f screen_point(float gx, float gy) { return {819.0f + 44.0f * gx - 44.0f * gy, -280.0f + 17.0f * gx + 17.0f * gy}; }

struct Rect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// One drawn thing of the depth-sorted layer: where it stands on the ground and the picture it shows.
struct Item {
    std::string what;
    const kx::user_interface::BaseControl* layer = nullptr;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0; // its ground box in grid units
    bool person = false;
    Vector2f feet; // of a person: the screen point it stands on
    Rect picture;
};

Rect picture_of(const CityItemLayer& layer) {
    Rect r;
    if (layer.frames().empty()) return r;
    const auto& frame = layer.frames()[layer.shown_frame()];
    const Vector2f at = control_position(layer) + frame.offset;
    r.left = at.x, r.top = at.y, r.right = at.x + frame.size.x, r.bottom = at.y + frame.size.y;
    return r;
}

// a lies wholly behind b on the ground, so that b's picture must cover a's.
bool behind(const Item& a, const Item& b) {
    constexpr float eps = 0.01f;
    const bool x_before = a.x1 <= b.x0 + eps, y_before = a.y1 <= b.y0 + eps;
    const bool x_after = b.x1 <= a.x0 + eps, y_after = b.y1 <= a.y0 + eps;
    return (x_before && !y_after) || (y_before && !x_after);
}

Item point_item(const std::string& what, const CityItemLayer& layer) {
    Item item;
    item.what = what;
    item.layer = &layer;
    const Vector2f g = grid_point(layer.anchor);
    // Where the feet stand: two people closer than that stand side by side, in either order.
    const float half = CityHuman::kFeetHalfBox / kCityCellLength;
    item.feet = layer.anchor;
    item.x0 = g.x - half, item.x1 = g.x + half;
    item.y0 = g.y - half, item.y1 = g.y + half;
    item.person = true;
    item.picture = picture_of(layer);
    return item;
}

bool on_road(const CityMap& grid, const Vector2f& screen) {
    const Vector2f g = grid_point(screen);
    const auto x = static_cast<int64_t>(std::floor(g.x + 0.5f)), y = static_cast<int64_t>(std::floor(g.y + 0.5f));
    return grid.contains(x, y) && grid.at(static_cast<int32_t>(x), static_cast<int32_t>(y)) == 4;
}

class CityLayout {
public:
    CityLayout(kx::user_interface_pc::Window& window, bool full) {
        city_demo::fill_city(city_, full);
        scene_ = std::make_unique<city_demo::CityScene>(window.ui_context().get(), city_);
    }

    // Buildings first (in the city's order), then walkers, traders and standing people.
    std::vector<Item> items() const {
        std::vector<Item> all;
        for (const auto& view : scene_->buildings) {
            if (!view->diffuse_layer) continue;
            const BuildingDescription& kind = *view->description;
            const auto o = static_cast<size_t>(kind.clamp_orientation(view->state->orientation));
            const auto origin = kind.origins.at(o), size = kind.dimensions.at(o);
            Item item;
            std::ostringstream what;
            what << view->state->name << " " << view->state->orientation << "_" << view->state->level << " at "
                 << view->state->x << "," << view->state->y;
            item.what = what.str();
            item.layer = view->diffuse_layer.get();
            item.x0 = static_cast<float>(view->state->x - origin.x) - 0.5f;
            item.y0 = static_cast<float>(view->state->y - origin.y) - 0.5f;
            item.x1 = item.x0 + static_cast<float>(size.x);
            item.y1 = item.y0 + static_cast<float>(size.y);
            item.picture = picture_of(*view->diffuse_layer);
            all.push_back(item);
        }
        for (const auto& walker : scene_->walkers)
            if (const auto* shown = walker->current(); shown && shown->diffuse)
                all.push_back(point_item("walker", *shown->diffuse));
        for (const auto& trader : scene_->traders)
            if (const auto* shown = trader->current(); shown && shown->diffuse)
                all.push_back(point_item("trader", *shown->diffuse));
        for (const auto& person : scene_->stand_people)
            if (person->diffuse_layer) all.push_back(point_item("standing person", *person->diffuse_layer));
        return all;
    }

    // Each building's picture: no wider than its footprint, its lowest row on the footprint's front corner.
    std::vector<std::string> bases_off_their_footprints() const {
        std::vector<std::string> faults;
        for (const Item& item : items()) {
            if (item.person) continue;
            const Vector2f left = screen_point(item.x0, item.y1), right = screen_point(item.x1, item.y0),
                           front = screen_point(item.x1, item.y1);
            const Rect& p = item.picture;
            if (p.left < left.x - 1.0f || p.right > right.x + 1.0f || std::abs(p.bottom - front.y) > 3.0f) {
                std::ostringstream fault;
                fault << item.what << ": picture x " << p.left << ".." << p.right << ", foot " << p.bottom
                      << "; footprint x " << left.x << ".." << right.x << ", front " << front.y;
                faults.push_back(fault.str());
            }
        }
        return faults;
    }

    // Pairs whose pictures overlap and where the one behind is drawn over the one in front.
    std::set<std::string> drawn_out_of_order() const {
        std::map<const kx::user_interface::BaseControl*, size_t> drawn_at;
        size_t n = 0;
        for (const auto& child : scene_->depth->children()) drawn_at[child.get()] = n++;
        const std::vector<Item> all = items();
        std::set<std::string> faults;
        for (const Item& a : all)
            for (const Item& b : all) {
                if (&a == &b || !a.picture.overlaps(b.picture) || !behind(a, b)) continue;
                const auto da = drawn_at.find(a.layer), db = drawn_at.find(b.layer);
                if (da == drawn_at.end() || db == drawn_at.end() || da->second > db->second)
                    faults.insert(a.what + " drawn over " + b.what + " in front of it");
            }
        return faults;
    }

    // Walkers, traders and standing people whose feet are off a cell with a road tile.
    std::set<std::string> off_the_roads() const {
        std::set<std::string> faults;
        for (const Item& item : items()) {
            if (!item.person) continue;
            if (!on_road(*city_.grid(), item.feet)) {
                const Vector2f g = grid_point(item.feet);
                std::ostringstream fault;
                fault << item.what << " at cell " << std::floor(g.x + 0.5f) << "," << std::floor(g.y + 0.5f);
                faults.insert(fault.str());
            }
        }
        return faults;
    }

    void step() { scene_->update(city_demo::kStep); }

private:
    City city_;
    std::unique_ptr<city_demo::CityScene> scene_;
};

std::string joined(const std::set<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "\n  " + line;
    return text;
}

TEST(CityLayout, PicturesOnTheirFootprintsInDepthOrderAndPeopleOnRoads) {
    kx::test_support::GoldenApplication golden("city_layout");
    ASSERT_TRUE(golden.started());
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "the full demo city" : "the start city");
        CityLayout layout(*golden.application().window(), full);
        layout.step();
        const auto bases = layout.bases_off_their_footprints();
        EXPECT_TRUE(bases.empty()) << joined({bases.begin(), bases.end()});
        std::set<std::string> order, roads;
        for (int i = 1; i <= kLayoutSteps; ++i) {
            layout.step();
            if (i % kLayoutCheckEvery != 0) continue;
            const auto o = layout.drawn_out_of_order();
            order.insert(o.begin(), o.end());
            const auto r = layout.off_the_roads();
            roads.insert(r.begin(), r.end());
        }
        EXPECT_TRUE(order.empty()) << joined(order);
        EXPECT_TRUE(roads.empty()) << joined(roads);
    }
}

} // namespace
