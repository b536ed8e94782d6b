// The demo cities as the player sees them, measured rather than looked at:
// every building's picture stands on its own footprint (no drawn pixel in
// front of it, none over a road tile before it), each building stands by a
// road the player sees, whatever stands in front of another thing is drawn
// after it, and walkers and traders keep to the cells where road tiles are drawn.
#include "CityDemoScene.h"

#include "cells_game/city_model/BirdsControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/CloudsControl.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/saved_city_ground.h"
#include "cells_game/city_screen/resource_sign.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/image/Image.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface_pc/Window.h"

#include "../../menus/golden/golden_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace kx::cells_game;
using kx::mathematics::Vector2f;

constexpr int kLayoutSteps = 240;
constexpr int kLayoutCheckEvery = 8;
constexpr int kPixelCheckEvery = 60;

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

using CellSet = std::set<std::pair<int64_t, int64_t>>;

std::pair<int64_t, int64_t> cell_under(const Vector2f& screen) {
    const Vector2f g = grid_point(screen);
    return {static_cast<int64_t>(std::floor(g.x + 0.5f)), static_cast<int64_t>(std::floor(g.y + 0.5f))};
}

// Pixels that both a and b change from the empty picture.
int pixels_in_both(const std::shared_ptr<kx::image::Image>& empty, const std::shared_ptr<kx::image::Image>& a,
                   const std::shared_ptr<kx::image::Image>& b) {
    if (!empty || !a || !b || a->width() != empty->width() || b->width() != empty->width() ||
        a->height() != empty->height() || b->height() != empty->height())
        return 0;
    const size_t depth = std::min<size_t>(empty->depth(), 3), step = empty->depth();
    const auto changed = [&](const kx::image::Image& image, size_t at) {
        int difference = 0;
        for (size_t c = 0; c < depth; ++c)
            difference = std::max(difference, std::abs(int(image.pixels()[at + c]) - int(empty->pixels()[at + c])));
        return difference >= 24;
    };
    int both = 0;
    const size_t count = static_cast<size_t>(empty->width()) * static_cast<size_t>(empty->height());
    for (size_t i = 0; i < count; ++i) both += changed(*a, i * step) && changed(*b, i * step);
    return both;
}

class CityLayout {
public:
    CityLayout(kx::user_interface_pc::Window& window, bool full, uint32_t seed = city_demo::kSeed) : window_(window) {
        city_demo::fill_city(city_, full);
        scene_ = std::make_unique<city_demo::CityScene>(window.ui_context().get(), city_, seed);
        // The cells under the road tiles the scene draws.
        for (const auto& tile : scene_->roads->children())
            drawn_roads_.insert(cell_under(control_position(*tile) + tile->size() * 0.5f));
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
        // A walker whose feet a picture in front covers is left out of the drawing on purpose.
        const auto left_out = [](const Item& item) {
            const auto* layer = dynamic_cast<const kx::cells_game::BaseZOrderedControl*>(item.layer);
            return item.person && layer && layer->hidden_when_feet_covered;
        };
        std::set<std::string> faults;
        for (const Item& a : all)
            for (const Item& b : all) {
                if (&a == &b || !a.picture.overlaps(b.picture) || !behind(a, b)) continue;
                const auto da = drawn_at.find(a.layer), db = drawn_at.find(b.layer);
                if ((da == drawn_at.end() && left_out(a)) || (db == drawn_at.end() && left_out(b))) continue;
                if (da == drawn_at.end() || db == drawn_at.end() || da->second > db->second) {
                    std::ostringstream fault;
                    fault << a.what << " drawn over " << b.what << " in front of it";
                    if (a.person) fault << " (standing at " << grid_point(a.feet).x << "," << grid_point(a.feet).y << ")";
                    if (da == drawn_at.end() || db == drawn_at.end()) fault << " (one of them not in the depth-sorted layer)";
                    faults.insert(fault.str());
                }
            }
        return faults;
    }

    // Walkers, traders and standing people whose feet are off a cell with a road tile.
    std::set<std::string> off_the_roads() const {
        std::set<std::string> faults;
        for (const Item& item : items()) {
            if (!item.person) continue;
            if (!drawn_roads_.count(cell_under(item.feet))) {
                const Vector2f g = grid_point(item.feet);
                std::ostringstream fault;
                fault << item.what << " at cell " << std::floor(g.x + 0.5f) << "," << std::floor(g.y + 0.5f);
                faults.insert(fault.str());
            }
        }
        return faults;
    }

    // Each building drawn alone, centred in the view: every pixel it draws
    // lies over its footprint (straight down the screen from it, the
    // footprint), none in front of it; those in front on a road tile are
    // named as such. A few pixels of soft edge are let pass.
    std::set<std::string> pixels_off_their_footprints() {
        constexpr int kLetPass = 12;
        const Vector2f centre(city_demo::kViewWidth / 2.0f, city_demo::kViewHeight / 2.0f);
        const Vector2f scrolled = control_position(*scene_->world);
        std::vector<std::pair<kx::user_interface::BaseControl*, bool>> shown;
        for (auto* control : {scene_->ground.get(), scene_->roads.get(), scene_->shadows.get(),
                              static_cast<kx::user_interface::BaseControl*>(scene_->birds.get()),
                              static_cast<kx::user_interface::BaseControl*>(scene_->clouds.get())})
            shown.push_back({control, control->is_visible()});
        for (const auto& child : scene_->depth->children()) shown.push_back({child.get(), child->is_visible()});
        for (auto& entry : shown) entry.first->set_visible(false);
        window_.render_to_image(scene_->root);
        const auto empty = window_.render_to_image(scene_->root);
        std::set<std::string> faults;
        for (const Item& item : items()) {
            if (item.person || !empty) continue;
            auto* layer = const_cast<kx::user_interface::BaseControl*>(item.layer);
            const Vector2f anchor = screen_point((item.x0 + item.x1) / 2.0f, (item.y0 + item.y1) / 2.0f);
            const Vector2f world = centre - Vector2f(std::floor(anchor.x), std::floor(anchor.y));
            scene_->world->set_position(world);
            // Its own picture only: the smoke it lets rise is no part of its base.
            std::vector<std::pair<kx::user_interface::BaseControl*, bool>> effects;
            for (const auto& child : layer->children()) effects.push_back({child.get(), child->is_visible()});
            for (auto& effect : effects) effect.first->set_visible(false);
            layer->set_visible(true);
            const auto drawn = window_.render_to_image(scene_->root);
            layer->set_visible(false);
            for (auto& effect : effects) effect.first->set_visible(effect.second);
            if (!drawn || drawn->width() != empty->width() || drawn->height() != empty->height()) continue;
            int in_front = 0;
            std::map<std::pair<int64_t, int64_t>, int> on_roads;
            const size_t depth = drawn->depth();
            for (int32_t py = 0; py < drawn->height(); ++py)
                for (int32_t px = 0; px < drawn->width(); ++px) {
                    const size_t at = (static_cast<size_t>(py) * static_cast<size_t>(drawn->width()) + static_cast<size_t>(px)) * depth;
                    int difference = 0;
                    for (size_t c = 0; c < std::min<size_t>(depth, 3); ++c)
                        difference = std::max(difference, std::abs(int(drawn->pixels()[at + c]) - int(empty->pixels()[at + c])));
                    if (difference < 24) continue;
                    // The captured rows run from the bottom of the view up.
                    const Vector2f point = Vector2f(px + 0.5f, static_cast<float>(drawn->height() - py) - 0.5f) - world;
                    const Vector2f g = grid_point(point);
                    // Straight down the screen grid x and y grow alike: from the
                    // pixel that line meets the footprint unless it passes beside it
                    // or the pixel lies past one of its two front edges.
                    const float across = g.x - g.y;
                    const bool beside = across < item.x0 - item.y1 - 0.06f || across > item.x1 - item.y0 + 0.06f;
                    const bool past = g.x > item.x1 + 0.15f || g.y > item.y1 + 0.15f;
                    if (!beside && !past) continue;
                    ++in_front;
                    const auto cell = cell_under(point);
                    if (drawn_roads_.count(cell)) ++on_roads[cell];
                }
            if (in_front > kLetPass) {
                std::ostringstream fault;
                fault << item.what << ": " << in_front << " pixels in front of its footprint";
                faults.insert(fault.str());
            }
            for (const auto& road : on_roads)
                if (road.second > kLetPass) {
                    std::ostringstream fault;
                    fault << item.what << ": " << road.second << " pixels over the road tile at cell " << road.first.first << ","
                          << road.first.second << " in front of it";
                    faults.insert(fault.str());
                }
        }
        scene_->world->set_position(scrolled);
        for (auto& entry : shown) entry.first->set_visible(entry.second);
        return faults;
    }

    // Every building that makes a bonus, its waiting sign standing where the
    // town puts it: what of the sign's coin and plate is drawn over what the
    // building draws, in any frame (a few soft-edge pixels let pass), and
    // whether the whole sign lies on the town's plane, where one can scroll to it.
    std::set<std::string> waiting_signs_over_their_buildings() {
        constexpr int kLetPass = 6;
        std::set<std::string> faults;
        auto* ui = window_.ui_context().get();
        const kx::base_game::LayeredControls icons(ui, nullptr, kx::base_game::get_ui_scene_description("city_collectable_icons"));
        const Vector2f plane = make_back_ground(ui).ground->size();
        const Vector2f centre(city_demo::kViewWidth / 2.0f, city_demo::kViewHeight / 2.0f);
        const Vector2f scrolled = control_position(*scene_->world);
        std::vector<std::pair<kx::user_interface::BaseControl*, bool>> shown;
        for (const auto& child : scene_->world->children()) shown.push_back({child.get(), child->is_visible()});
        for (const auto& child : scene_->depth->children()) shown.push_back({child.get(), child->is_visible()});
        for (auto& entry : shown) entry.first->set_visible(false);
        scene_->depth->set_visible(true);
        window_.render_to_image(scene_->root);
        for (const auto& view : scene_->buildings) {
            const auto& values = view->description->bonus_values;
            const auto level = static_cast<size_t>(std::max(0, view->state->level));
            if (!view->diffuse_layer || level >= values.size() || values[level].empty()) continue;
            const std::string what = view->state->name + " " + std::to_string(view->state->orientation) + "_" +
                                     std::to_string(view->state->level) + " at " + std::to_string(view->state->x) +
                                     "," + std::to_string(view->state->y);
            const auto sign = make_resource_sign(icons, values[level], 12);
            if (!sign) {
                faults.insert(what + ": no sign for " + values[level]);
                continue;
            }
            const Vector2f at = resource_sign_place(*sign, *view, icons, values[level], plane);
            sign->set_position(at);
            sign->set_visible(true);
            Rect box{at.x, at.y, at.x + sign->size().x, at.y + sign->size().y};
            for (const auto& child : sign->children()) {
                const Vector2f p = at + control_position(*child);
                box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + child->size().x),
                       std::max(box.bottom, p.y + child->size().y)};
            }
            if (box.left < 0.0f || box.top < 0.0f || box.right > plane.x || box.bottom > plane.y) {
                std::ostringstream fault;
                fault << what << ": sign " << box.left << "," << box.top << ".." << box.right << "," << box.bottom
                      << " leaves the plane " << plane.x << " x " << plane.y;
                faults.insert(fault.str());
            }
            auto& layer = *view->diffuse_layer;
            const Vector2f anchor = control_position(layer);
            scene_->world->set_position(centre - Vector2f(std::floor(anchor.x), std::floor(anchor.y)));
            const auto empty = window_.render_to_image(scene_->root);
            scene_->world->add_child(sign);
            const auto with_sign = window_.render_to_image(scene_->root);
            kx::user_interface::BaseControl::detach_from_parent(sign.get());
            // Its own picture only: smoke may drift past a sign.
            std::vector<std::pair<kx::user_interface::BaseControl*, bool>> effects;
            for (const auto& child : layer.children()) effects.push_back({child.get(), child->is_visible()});
            for (auto& effect : effects) effect.first->set_visible(false);
            layer.set_visible(true);
            const size_t was = layer.shown_frame();
            int worst = 0;
            for (size_t frame = 0; frame < layer.frames().size(); ++frame) {
                layer.show_frame(frame);
                const auto drawn = window_.render_to_image(scene_->root);
                worst = std::max(worst, pixels_in_both(empty, drawn, with_sign));
            }
            layer.show_frame(was);
            layer.set_visible(false);
            for (auto& effect : effects) effect.first->set_visible(effect.second);
            if (worst > kLetPass) faults.insert(what + ": its sign covers " + std::to_string(worst) + " of its pixels");
        }
        scene_->world->set_position(scrolled);
        for (auto& entry : shown) entry.first->set_visible(entry.second);
        return faults;
    }

    // A building hides the road behind it: each one the demo lays stands by
    // a drawn road along one of the two sides the player looks at (higher x
    // or higher y). The start city's own buildings stand where it puts them.
    std::vector<std::string> buildings_without_a_road_in_front() const {
        City start;
        city_demo::fill_city(start, false);
        std::set<std::tuple<std::string, int32_t, int32_t>> given;
        for (const auto& state : start.buildings()) given.insert({state->name, state->x, state->y});
        std::vector<std::string> faults;
        for (const Item& item : items()) {
            if (item.person) continue;
            const auto* view = building_of(item.layer);
            if (view && given.count({view->state->name, view->state->x, view->state->y})) continue;
            const auto x0 = static_cast<int64_t>(std::ceil(item.x0)), x1 = static_cast<int64_t>(std::floor(item.x1));
            const auto y0 = static_cast<int64_t>(std::ceil(item.y0)), y1 = static_cast<int64_t>(std::floor(item.y1));
            bool seen = false;
            for (int64_t x = x0; x <= x1; ++x) seen = seen || drawn_roads_.count({x, y1 + 1});
            for (int64_t y = y0; y <= y1; ++y) seen = seen || drawn_roads_.count({x1 + 1, y});
            if (!seen) faults.push_back(item.what + ": no road along its front sides");
        }
        return faults;
    }

    void step() { scene_->update(city_demo::kStep); }

    const Building* building_of(const kx::user_interface::BaseControl* layer) const {
        for (const auto& view : scene_->buildings)
            if (view->diffuse_layer.get() == layer) return view.get();
        return nullptr;
    }

private:
    kx::user_interface_pc::Window& window_;
    City city_;
    std::unique_ptr<city_demo::CityScene> scene_;
    CellSet drawn_roads_;
};

std::string joined(const std::set<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "\n  " + line;
    return text;
}

TEST(CityLayout, PicturesOnTheirFootprintsInDepthOrderAndPeopleOnRoads) {
    kx::test_support::GoldenApplication golden("city_layout");
    ASSERT_TRUE(golden.started());
    // Where the walkers happen to be decides which pairs meet: several walks
    // of the full city, so that no order is right by luck.
    const struct {
        bool full;
        uint32_t seed;
    } configurations[] = {{false, city_demo::kSeed}, {true, city_demo::kSeed}, {true, 8}, {true, 9}, {true, 12}};
    for (const auto& configuration : configurations) {
        const bool full = configuration.full;
        SCOPED_TRACE((full ? "the full demo city, seed " : "the start city, seed ") + std::to_string(configuration.seed));
        CityLayout layout(*golden.application().window(), full, configuration.seed);
        layout.step();
        const auto bases = layout.bases_off_their_footprints();
        EXPECT_TRUE(bases.empty()) << joined({bases.begin(), bases.end()});
        // The demo lays its buildings along its streets; the start city's
        // statue stands behind its crossing, by the player's choice of place.
        const auto hidden_roads = layout.buildings_without_a_road_in_front();
        if (full) {
            EXPECT_TRUE(hidden_roads.empty()) << joined({hidden_roads.begin(), hidden_roads.end()});
        }
        std::set<std::string> order, roads, pixels;
        for (int i = 1; i <= kLayoutSteps; ++i) {
            layout.step();
            // Sails turn: their picture is looked at in several frames (one walk
            // is enough: the buildings stand alike in all).
            if (configuration.seed == city_demo::kSeed && i % kPixelCheckEvery == 0) {
                const auto p = layout.pixels_off_their_footprints();
                pixels.insert(p.begin(), p.end());
            }
            if (i % kLayoutCheckEvery != 0) continue;
            const auto o = layout.drawn_out_of_order();
            order.insert(o.begin(), o.end());
            const auto r = layout.off_the_roads();
            roads.insert(r.begin(), r.end());
        }
        EXPECT_TRUE(pixels.empty()) << joined(pixels);
        EXPECT_TRUE(order.empty()) << joined(order);
        EXPECT_TRUE(roads.empty()) << joined(roads);
    }
}

// A building's waiting collection stands over its roof, clear of its sails
// and chimneys, where the player can reach it.
TEST(CityLayout, WaitingSignsStandClearOfTheirBuildings) {
    kx::test_support::GoldenApplication golden("city_layout_signs");
    ASSERT_TRUE(golden.started());
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "the full demo city" : "the start city");
        CityLayout layout(*golden.application().window(), full);
        layout.step();
        const auto faults = layout.waiting_signs_over_their_buildings();
        EXPECT_TRUE(faults.empty()) << joined(faults);
    }
}

// The demo cities are cities a player could have built: the houses and trees
// each building's workers and trees need stand with it, so the bar never
// counts below zero, and every kind one may build still shows up.
TEST(CityLayout, TheDemoCitiesHaveThePeopleAndTreesTheirBuildingsUse) {
    kx::test_support::GoldenApplication golden("city_layout_people");
    ASSERT_TRUE(golden.started());
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "the full demo city" : "the start city");
        City city;
        city_demo::fill_city(city, full);
        EXPECT_GE(city.free_peoples(), 0);
        EXPECT_GE(city.free_trees(), 0);
        if (!full) continue;
        std::set<std::string> shown;
        for (const auto& state : city.buildings()) shown.insert(state->name);
        for (const auto& kind : city.building_kinds()) {
            if (kind.description->buildable) {
                EXPECT_TRUE(shown.count(kind.name)) << kind.name;
            }
        }
    }
}

// The full demo city's roads are roads a player could lay: each leaves a
// road laid before it and runs over free land, never over rock or water.
TEST(CityLayout, TheDemoCitysRoadsLieWhereAPlayerCouldLayThem) {
    kx::test_support::GoldenApplication golden("city_layout_roads");
    ASSERT_TRUE(golden.started());
    City full, laid;
    city_demo::fill_city(full, true);
    city_demo::fill_city(laid, false);
    const CityMap& grid = *laid.grid();
    std::set<std::string> faults;
    for (size_t r = laid.roads().size(); r < full.roads().size(); ++r) {
        const auto& road = full.roads()[r];
        std::ostringstream what;
        what << "the road " << road.start_x << "," << road.start_y << " to " << road.end_x << "," << road.end_y;
        if (!grid.is_road(road.start_x, road.start_y) && !grid.is_road(road.end_x, road.end_y))
            faults.insert(what.str() + " leaves no road laid before it");
        for (int32_t x = std::min(road.start_x, road.end_x); x <= std::max(road.start_x, road.end_x); ++x)
            for (int32_t y = std::min(road.start_y, road.end_y); y <= std::max(road.start_y, road.end_y); ++y) {
                const int32_t land = grid.contains(x, y) ? grid.at(x, y) : -1;
                if (land != CityMap::kFreeLand && land != CityMap::kRoad)
                    faults.insert(what.str() + " crosses land " + std::to_string(land) + " at " + std::to_string(x) + "," +
                                  std::to_string(y));
            }
        laid.add_road({road.start_x, road.start_y}, {road.end_x, road.end_y}, false);
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

} // namespace

