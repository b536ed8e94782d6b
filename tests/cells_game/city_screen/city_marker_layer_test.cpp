// The marker layer hides what lies away from the view and brings it back as the ground moves.
#include "cells_game/city_screen/CityMarkerLayer.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;

TEST(CityMarkerLayer, HidesMarkersAwayFromTheViewAndShowsThemAgainWhenTheyComeNear) {
    user_interface::UserInterfaceContext ui(nullptr);
    auto screen = std::make_shared<user_interface::BaseControl>("screen", &ui);
    screen->set_size({1024, 768});
    auto ground = std::make_shared<user_interface::BaseControl>("ground", &ui);
    ground->set_size({3600, 2000});
    screen->add_child(ground);
    auto layer = std::make_shared<CityMarkerLayer>(&ui, "grid", screen.get());
    layer->set_size(ground->size());
    ground->add_child(layer);
    const auto marker = [&](Vector2f at) {
        auto m = std::make_shared<user_interface::BaseControl>("cell", &ui);
        m->set_size({88, 34});
        m->set_position(at);
        layer->add_child(m);
        return m;
    };
    const float margin = CityMarkerLayer::kMargin;
    auto inside = marker({500, 400});
    auto edge = marker({1024 + margin - 1, 400});      // starts within the margin
    auto right = marker({1024 + margin + 1, 400});     // starts past it
    auto above = marker({500, -margin - 34 - 1});     // ends before it
    auto far = marker({3000, 1800});
    auto kept_hidden = marker({3000, 1500});
    kept_hidden->set_visible(false);

    layer->update(0.0f);
    EXPECT_TRUE(inside->is_visible());
    EXPECT_TRUE(edge->is_visible());
    EXPECT_FALSE(right->is_visible());
    EXPECT_FALSE(above->is_visible());
    EXPECT_FALSE(far->is_visible());

    // The ground scrolled to its far corner: the view shows (2576, 1232) .. (3600, 2000).
    ground->set_position({-2576, -1232});
    layer->update(0.0f);
    EXPECT_FALSE(inside->is_visible());
    EXPECT_TRUE(far->is_visible());
    EXPECT_FALSE(kept_hidden->is_visible()) << "a marker hidden by its owner stays hidden";

    // Markers taken away while hidden leave nothing behind that touches new ones.
    layer->remove_all_children();
    auto fresh = marker({3000, 1800});
    layer->update(0.0f);
    EXPECT_TRUE(fresh->is_visible());
}

} // namespace
} // namespace cells_game
} // namespace kx
