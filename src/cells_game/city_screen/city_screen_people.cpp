/*
 * Fills the city with walkers, traders, standing people, the festival band and its fireworks, and
 * also dresses the hero's picture and places scenario characters. For people and festival spots
 * the choice is left to CityPeopleRules; the methods here turn its indices and points into
 * controls, add these to z_orderer (people also to shadow_layer) and keep them in a list by role.
 * That list decides who is hidden later: a new round of standing people hides standing_people, a
 * new festival hides effect_people and dismisses the traders. The festival passes a test of hidden
 * spots back into the rules, so the building views must be up to date before it starts.
 */
#include "cells_game/city_screen/CityScreen.h"

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/RoadConnectionPoint.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/city_errors.h"
#include "cells_game/city_screen/CityPeopleRules.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/SelectionMask.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

// ------------------------------------------------------------------ walkers and traders

void CityScreen::spawn_human(int32_t kind) {
    const auto& entrances = road_graph().entrances();
    // A kind outside the list is ignored. The sign is checked first, since a negative number cast
    // to size_t would become a huge index.
    if (kind < 0 || static_cast<size_t>(kind) >= city().human_kinds().size()) return;
    const auto& node = city().human_kinds()[static_cast<size_t>(kind)].node;
    ThreadRandomSource random;
    const auto doors = CityPeopleRules::choose_doors(entrances.size(), random);
    // Both checks come before the walker is made, so a city that yields no pair of doors adds
    // nobody to the containers.
    if (!doors || !node) return;
    auto walker = std::make_shared<CityHuman>(context());
    walker->load_description(*node);
    // The drawn doors are indices into the entrances, made for the size read above, so the road
    // graph must not change between the draw and this line.
    walker->walk_random_route(nullptr, entrances[doors->first].get(), entrances[doors->second].get());
    walker->add_to_containers(z_orderer.get(), shadow_layer.get());
    walkers.push_back(std::move(walker));
}

void CityScreen::spawn_random_human() {
    ThreadRandomSource random;
    // A negative kind means that the rules found nobody to send, and then the city simply gets no
    // new walker.
    const int32_t kind = CityPeopleRules::choose_human_kind(city(), random);
    if (kind >= 0) spawn_human(kind);
}

// The drawn walk holds two indices, one into the trader kinds and one into the trade roads, and
// the direction. The chapter flag changes only which rule draws it; the building of the trader is
// shared.
void CityScreen::spawn_trader_walk(bool chapter) {
    ThreadRandomSource random;
    const auto walk =
        chapter ? CityPeopleRules::choose_chapter_trader(city(), random) : CityPeopleRules::choose_trader(city(), random);
    if (!walk) return;
    const auto& node = city().trader_kinds()[walk->description].node;
    if (!node) return;
    const CityRoadRecord& road = city().trade_roads()[walk->road];
    // The road record holds grid cells, while the trader walks between positions, so both ends are
    // converted first.
    const Vector2f start = city_cell_position(road.start_x, road.start_y);
    const Vector2f end = city_cell_position(road.end_x, road.end_y);
    auto trader = std::make_shared<CityTrader>(context());
    trader->load_description(*node);
    // One way only: the direction was drawn with the road.
    if (walk->from_start) trader->walk_trade_road(nullptr, end, start, false);
    else trader->walk_trade_road(nullptr, start, end, false);
    trader->add_to_containers(z_orderer.get(), shadow_layer.get());
    trader->appear();
    traders.push_back(std::move(trader));
}

void CityScreen::spawn_trader() { spawn_trader_walk(false); }

void CityScreen::spawn_chapter_trader() { spawn_trader_walk(true); }

// ------------------------------------------------------------------ standing people and the festival

void CityScreen::add_standing_person(std::vector<std::shared_ptr<CityStandHuman>>& list, int32_t orientation,
                                     const xml_parser::XMLNode& description, const Vector2f& point) {
    // The caller's choice of list matters beyond storage: it settles which later call hides this
    // person.
    auto person = std::make_shared<CityStandHuman>(context(), orientation, description, point);
    person->add_to_containers(z_orderer.get(), shadow_layer.get());
    list.push_back(std::move(person));
}

void CityScreen::spawn_standing_humans() {
    // The people of the last round are hidden before new ones are drawn, so a repeated call
    // replaces the crowd in view rather than doubling it.
    for (const auto& person : standing_people) person->hide();
    ThreadRandomSource random;
    std::vector<CityPeopleRules::StandingPerson> people;
    const auto& descriptions = city().special_human_kinds();
    for (const auto& view : building_views) {
        if (!view->state || !view->description) continue;
        // One buffer serves all the buildings. Without this clearing, a building's people would be
        // placed again with those of each building after it.
        people.clear();
        CityPeopleRules::stand_point_people(city(), *view->state, *view->description, random, people);
        for (const auto& person : people) {
            // The rules name a description that the city may not have; such a person is left out
            // without a warning.
            const auto found = descriptions.find(person.description);
            if (found != descriptions.end() && found->second)
                add_standing_person(standing_people, person.orientation, *found->second, person.point);
        }
    }
}

void CityScreen::start_festival() {
    // The traders under way are dismissed before the chapter trader is spawned below; in the other
    // order the new one would be sent off with them.
    for (const auto& trader : traders) trader->disappear();
    // A festival not yet sent off by a level would keep its band on the same spots: two drummers in one body.
    for (const auto& person : effect_people) person->hide();
    spawn_chapter_trader();
    const auto& descriptions = city().special_human_kinds();
    const auto drummer = descriptions.find("drummer_big");
    const auto& grid = city().grid();
    if (!grid) return;
    // However many drummer spots the rules return, a missing description is reported once per
    // festival.
    bool warned = false;
    // Counts fireworks only, not drummers, so the holds below run 0, 2, 4 and then 0 again for the
    // fourth show, whatever stands between them in the list.
    int shows = 0;
    // A pair behind a building the player put in front of the road would be
    // hidden by it: the pair takes another cell of its road.
    const auto hidden = [&](int32_t x, int32_t y) {
        // Without a drummer picture there is nothing to compare, so the spot counts as visible and
        // the item is still returned; the missing description is reported in the loop below.
        if (drummer == descriptions.end() || !drummer->second) return false;
        const auto pair = CityPeopleRules::drummer_pair(city_cell_position(x, y));
        // The two drummers stand at different points, so each is tested, and one hidden drummer is
        // enough to turn the cell down.
        for (const auto& item : {pair.first, pair.second}) {
            const auto picture =
                CityStandHuman::placed_layer(context(), item.orientation, *drummer->second, item.point, "diffuse_layer");
            if (picture && festival_spot_hidden(x, y, *picture)) return true;
        }
        return false;
    };
    // The town's part first: its shows go up first, while the page telling of them is read.
    auto items = CityPeopleRules::festival(city().festival_roads(), grid->width, grid->height, hidden);
    // The trade roads' items are appended after the town's, and the firework holds follow this
    // order.
    for (const auto& item : CityPeopleRules::festival(city().trade_roads(), grid->width, grid->height, hidden))
        items.push_back(item);
    for (const auto& item : items) {
        if (item.firework) {
            auto firework = std::make_shared<CityParticle>(context(), "fw60/fw60", item.point);
            // A show is in the air for some 2 s: three in turn keep one there, rather than all at once.
            firework->hold_back(2.0f * static_cast<float>(shows++ % 3));
            firework->add_to_containers(z_orderer.get());
            fireworks.push_back(std::move(firework));
        } else if (drummer != descriptions.end() && drummer->second) {
            add_standing_person(effect_people, item.orientation, *drummer->second, item.point);
        } else if (!warned) {
            warned = true;
            report_city_warning("no special human \"drummer_big\" for the festival");
        }
    }
}

void CityScreen::clear_fireworks() {
    // The fireworks leave the ordering container while the list still holds them; clearing the
    // list first would lose the pointers needed for that.
    for (const auto& firework : fireworks) firework->remove_from_containers(z_orderer.get());
    fireworks.clear();
    // Detaching changes the screen's children, so the loop runs over a copy of the list.
    const auto shown = children();
    for (const auto& child : shown)
        if (child->name() == "chapter sign effect") user_interface::BaseControl::detach_from_parent(child.get());
}

namespace {

// Whether the layer's shown picture has opaque pixels in the box: a roof's
// empty corner or the sky around a chimney hides nobody. Without a mask its
// whole frame counts.
bool festival_picture_covers(const CityItemLayer& layer, const Vector2f& low, const Vector2f& high) {
    const auto& frames = layer.frames();
    if (frames.empty()) return false;
    // A shown frame past the end falls back to the last one. The subtraction cannot wrap, as an
    // empty list has already returned.
    const auto& frame = frames[std::min(layer.shown_frame(), frames.size() - 1)];
    const Vector2f at = layer.anchor + layer.picture_offset + frame.offset;
    // The overlap of the box and the frame. A box from x 100 to 140 and a frame 50 wide at x 120
    // give left 120 and right 140. Boxes that merely touch have no overlap.
    const float left = std::max(low.x, at.x), right = std::min(high.x, at.x + frame.size.x);
    const float top = std::max(low.y, at.y), bottom = std::min(high.y, at.y + frame.size.y);
    if (left >= right || top >= bottom) return false;
    if (!frame.mask) return true;
    // The mask is asked in the frame's own pixels, with the last column and row included, hence
    // the minus one: in the example above the columns are 0 to 19.
    return frame.mask->test_rectangle(static_cast<int32_t>(left - at.x), static_cast<int32_t>(top - at.y),
                                      static_cast<int32_t>(right - at.x) - 1, static_cast<int32_t>(bottom - at.y) - 1,
                                      false);
}

} // namespace

bool CityScreen::festival_spot_hidden(int32_t x, int32_t y, const CityItemLayer& person) const {
    // The box starts inside out so that the first frame sets all four sides. A layer without
    // frames leaves it so, and the check after the loop then answers "not hidden".
    Vector2f low(1e9f, 1e9f), high(-1e9f, -1e9f);
    const Vector2f at = person.anchor + person.picture_offset;
    // All frames are joined, not just the shown one, so a spot is judged by everything the
    // person's animation covers.
    for (const auto& frame : person.frames()) {
        low = Vector2f(std::min(low.x, at.x + frame.offset.x), std::min(low.y, at.y + frame.offset.y));
        high = Vector2f(std::max(high.x, at.x + frame.offset.x + frame.size.x),
                        std::max(high.y, at.y + frame.offset.y + frame.size.y));
    }
    if (low.x > high.x) return false;
    for (const auto& view : building_views) {
        if (!view->state || !view->description) continue;
        const BuildingDescription& kind = *view->description;
        // The orientation picks an entry in two separate lists, and a description too short in
        // either is passed over.
        const auto o = static_cast<size_t>(kind.clamp_orientation(view->state->orientation));
        if (o >= kind.origins.size() || o >= kind.dimensions.size()) continue;
        // The cells the building stands on, both ends included: x 10 with origin 1 and width 3
        // gives 9 to 11. The 64-bit type keeps the subtraction from overflowing.
        const int64_t x0 = int64_t{view->state->x} - kind.origins[o].x, y0 = int64_t{view->state->y} - kind.origins[o].y;
        const int64_t x1 = x0 + kind.dimensions[o].x - 1, y1 = y0 + kind.dimensions[o].y - 1;
        // Only a building nearer the viewer along a grid axis is drawn over the road.
        if (!((x < x0 && y <= y1) || (y < y0 && x <= x1))) continue;
        if (view->diffuse_layer && festival_picture_covers(*view->diffuse_layer, low, high)) return true;
    }
    return false;
}

// ------------------------------------------------------------------ hero look

void CityScreen::refresh_hero_look() {
    const Hero& hero = *game->hero();
    const Layers& figure = hero.is_male ? hero_figure : heroine_figure;
    const Layers& face = hero.is_male ? hero_face : heroine_face;
    if (figure) {
        // Only clothes listed in the hero's wears are switched. A piece with no control of its
        // name in the figure is skipped.
        for (const auto& item : hero.wears) {
            if (!item) continue;
            const auto control = figure->find(item->name);
            if (!control) continue;
            if (hero.is_wear_dressed(item->name)) control->set_visible(true);
            else control->hide();
        }
    }
    // Both faces are blanked, not just the current one, and before the parts are chosen: parts of
    // an earlier nose, or of the other figure, would otherwise stay in view.
    for (const Layers& scene : {heroine_face, hero_face}) {
        if (!scene) continue;
        for (const auto& layer : scene->controls()) layer->set_visible(false);
    }
    if (!face) return;
    // Each index is part of a control's name, so nose index 2 shows "noses_2". A missing part is
    // reported and the other parts are still shown.
    for (const std::string& part : {"noses_" + std::to_string(hero.nose_index), "lips_" + std::to_string(hero.mouth_index),
                                    "eyes_" + std::to_string(hero.eyes_index)}) {
        if (const auto control = face->find(part)) control->set_visible(true);
        else report_city_warning("no face part \"" + part + "\" for the hero's figure");
    }
}

// ------------------------------------------------------------------ scenario characters

std::shared_ptr<RoadConnectionPoint> CityScreen::first_entrance_of(const std::string& kind) const {
    // Buildings of the right kind without entrances are passed over, so the first match with a
    // door wins; null means there is none.
    for (const auto& view : building_views)
        if (view->state && view->state->name == kind && !view->entrances.empty()) return view->entrances.front();
    return nullptr;
}

void CityScreen::place_character_at_entrance(const std::string& kind, const std::string& character) {
    const auto entrance = first_entrance_of(kind);
    if (!entrance) return;
    ThreadRandomSource random;
    place_character(CityPeopleRules::entrance_point(entrance->screen_position, random), character);
}

void CityScreen::place_character_near_building(const std::string& kind, const std::string& character,
                                               const Vector2f& offset) {
    for (const auto& view : building_views) {
        if (!view->state || view->state->name != kind) continue;
        Vector2f base(0.0f, 0.0f);
        if (view->diffuse_layer) base = view->diffuse_layer->anchor - view->diffuse_layer->layer_offset;
        place_character(base + offset, character);
        // Only the first building of the kind counts; going on would move the same character again
        // for each further one.
        return;
    }
}

void CityScreen::place_character(const Vector2f& point, const std::string& character) {
    const auto found = scenario_characters.find(character);
    // An unknown name and an empty entry are treated alike: a warning, and nothing moves.
    if (found == scenario_characters.end() || !found->second) {
        report_city_warning("no scenario character \"" + character + "\"");
        return;
    }
    found->second->set_position(point);
    found->second->show();
}

void CityScreen::place_landmark_characters() {
    // The order matters, as both calls move the same stylist. The statue is the fallback; a palace
    // with an entrance then overrides it, and without one the stylist stays by the statue.
    place_character_near_building("statue", "stylist", Vector2f(-40.0f, 15.0f));
    place_character_at_entrance("palace", "stylist");
    // On the road beside the statue: at a fixed cell of the start city, two cells
    // from any road, the architect stood alone in the empty field.
    if (const auto point = CityPeopleRules::road_beside(city(), "statue")) place_character(*point, "architect");
    else place_character(city_cell_position(50, 17), "architect");
}

} // namespace cells_game
} // namespace kx
