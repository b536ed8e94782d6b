#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using Layer = std::shared_ptr<CityItemLayer>;

const float c = kCityCellLength;

// A layer on the footprint from cell (x, y) to (x + w - 1, y + h - 1), anchored at its first cell.
Layer footprint(const std::string& name, int x, int y, int w, int h) {
    auto layer = std::make_shared<CityItemLayer>(name, nullptr);
    layer->set_position({(w - 0.5f) * c, (h - 0.5f) * c}, {-0.5f * c, -0.5f * c}, city_cell_position(x, y));
    return layer;
}

Layer point_at(const std::string& name, int x, int y) {
    auto layer = std::make_shared<CityItemLayer>(name, nullptr);
    layer->set_position({}, {}, city_cell_position(x, y));
    return layer;
}

std::vector<std::string> order(const ZOrderingControlsContainer& container) {
    std::vector<std::string> names;
    for (const auto& child : container.children()) names.push_back(child->name());
    return names;
}

TEST(CityCellPosition, CellsAndBoxes) {
    const struct {
        int x, y;
        Vector2f point;
    } cases[] = {{0, 0, {819, -280}}, {1, 0, {863, -263}}, {0, 1, {775, -263}}, {30, 30, {819, 740}}, {-2, 3, {599, -263}}};
    for (const auto& k : cases) EXPECT_EQ(city_cell_position(k.x, k.y), k.point) << k.x << "," << k.y;
    EXPECT_NEAR(c / 2.0f, 23.585f, 0.001f);

    Layer layer = footprint("a", 0, 0, 1, 1);
    layer->layer_offset = {3, 4};
    layer->picture_offset = {-10, -20};
    layer->set_position(layer->box_max, layer->box_min, {100, 50});
    EXPECT_EQ(layer->anchor, Vector2f(103, 54));
    EXPECT_EQ(layer->local_transform()(3, 0), 93.0f);
    EXPECT_EQ(layer->local_transform()(3, 1), 34.0f);
}

TEST(DepthOrder, ProjectionShrinksOnlyBoxesWiderThanSixUnits) {
    const struct {
        float low, high, shrunk_low, shrunk_high;
    } cases[] = {{0, 6, 0, 6}, {0, 7, 3, 4}, {-10, 10, -7, 7}, {0, 0, 0, 0}};
    for (const auto& k : cases) {
        auto layer = std::make_shared<CityItemLayer>("a", nullptr);
        layer->set_position({k.high, 0}, {k.low, 0}, {0, 0});
        DepthSortEntry entry{layer, {}, {}, {}, {}};
        ZOrderingControlsContainer::project_box(entry);
        // Along the grid x axis the top and left corners lie at the low end, the others at the high end.
        const float length = std::sqrt(2225.0f);
        EXPECT_NEAR(entry.top.x, k.shrunk_low * 44.0f / length, 1e-4f) << k.low << ".." << k.high;
        EXPECT_NEAR(entry.bottom.x, k.shrunk_high * 44.0f / length, 1e-4f) << k.low << ".." << k.high;
    }
    // The corners of a square box: top highest, bottom lowest, left and right at the sides.
    Layer square = footprint("s", 0, 0, 2, 2);
    DepthSortEntry entry{square, {}, {}, {}, {}};
    ZOrderingControlsContainer::project_box(entry);
    EXPECT_LT(entry.top.y, entry.left.y);
    EXPECT_LT(entry.left.x, entry.top.x);
    EXPECT_LT(entry.top.x, entry.right.x);
    EXPECT_LT(entry.right.y, entry.bottom.y);
}

TEST(DepthOrder, NeighboursAlongAGridAxisDrawTheSmallerCoordinateFirst) {
    const struct {
        int ax, ay, bx, by;
    } cases[] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {5, 2, 7, 2}, {3, 3, 3, 4}};
    for (const auto& k : cases) {
        for (bool back_first : {true, false}) {
            ZOrderingControlsContainer container("z_orderer", nullptr);
            Layer back = footprint("back", k.ax, k.ay, 1, 1);
            Layer front = footprint("front", k.bx, k.by, 1, 1);
            container.add_item(back_first ? back : front);
            container.add_item(back_first ? front : back);
            container.on_update(0.0f);
            EXPECT_EQ(order(container), (std::vector<std::string>{"back", "front"})) << k.bx << "," << k.by;
        }
    }
}

TEST(DepthOrder, ChildrenFollowTheItemsOnlyAtUpdate) {
    ZOrderingControlsContainer container("z_orderer", nullptr);
    container.on_update(0.1f); // empty: nothing happens
    EXPECT_TRUE(container.children().empty());

    Layer a = footprint("a", 0, 0, 1, 1);
    Layer b = footprint("a", 0, 0, 1, 1); // same anchor and box
    container.add_item(a);
    container.add_item(b);
    container.add_item(a); // already held: no second entry
    EXPECT_TRUE(container.children().empty());
    container.on_update(0.0f);
    ASSERT_EQ(container.children().size(), 2u);
    // Equal keys keep their order from frame to frame.
    for (int frame = 0; frame < 5; ++frame) {
        container.on_update(0.0f);
        EXPECT_EQ(container.children()[0], a);
        EXPECT_EQ(container.children()[1], b);
    }
    // A child added by other means leaves at the next update.
    auto stray = std::make_shared<CityItemLayer>("stray", nullptr);
    container.add_child(stray);
    container.on_update(0.0f);
    EXPECT_EQ(container.children().size(), 2u);

    container.remove_item(a);
    EXPECT_EQ(container.children().size(), 1u);
    EXPECT_EQ(container.items().size(), 1u);
    container.on_update(0.0f);
    EXPECT_EQ(container.children().size(), 1u) << "no ghost of the removed control";
    container.remove_item(a); // not held: nothing
    container.remove_item(nullptr);
    EXPECT_EQ(container.items().size(), 1u);
}

TEST(DepthOrder, ACycleOfBlockedItemsStillEmitsEveryItem) {
    // Three long bars in a pinwheel: each lies partly behind the next.
    ZOrderingControlsContainer container("z_orderer", nullptr);
    auto bar = [](const std::string& name, Vector2f min, Vector2f max) {
        auto layer = std::make_shared<CityItemLayer>(name, nullptr);
        layer->set_position(max, min, {0, 0});
        return layer;
    };
    const float u = c;
    container.add_item(bar("a", {0, 0}, {3 * u, u}));
    container.add_item(bar("b", {2 * u, u}, {3 * u, 4 * u}));
    container.add_item(bar("c", {-u, 3 * u}, {2 * u, 4 * u}));
    container.add_item(bar("d", {-u, 0}, {0, 3 * u}));
    container.add_item(bar("e", {0, u}, {2 * u, 3 * u}));
    container.on_update(0.0f);
    std::vector<std::string> names = order(container);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

// A person or cart at a grid point (cell centres at whole numbers): feet a
// quarter cell across, a picture `width` pixels wide centred over them.
void add_picture(CityItemLayer& layer, float left, float width) {
    base_game::MaskedControl body(nullptr, "body");
    body.set_position(Vector2f(left, -40.0f));
    body.set_size(Vector2f(width, 44.0f));
    layer.add_frame_from_control(body);
}

Layer person_at(const std::string& name, float gx, float gy, float width) {
    auto layer = std::make_shared<CityItemLayer>(name, nullptr);
    const float feet = 12.0f;
    layer->set_position({feet, feet}, {-feet, -feet}, {819.0f + 44.0f * (gx - gy), -280.0f + 17.0f * (gx + gy)});
    add_picture(*layer, -width / 2.0f, width);
    return layer;
}

// Feet just past a house's side corner while the body covers its wall: the
// pictures meet although the (shrunk) depth boxes do not, and whether the
// person is behind depends on which of the house's walls it stands against.
TEST(DepthOrder, PeopleBesideACornerAreOrderedByTheirPictures) {
    const struct {
        float gx, gy, width;
        bool behind;
    } cases[] = {
        {47.39f, 15.13f, 24.0f, true}, // behind the back wall, feet right of the right corner
        {47.35f, 15.09f, 24.0f, true},
        {47.75f, 15.30f, 48.0f, false}, // a cart past the right wall, nearer it than the back wall
    };
    for (const auto& k : cases)
        for (bool house_first : {true, false}) {
            ZOrderingControlsContainer container("z_orderer", nullptr);
            Layer house = footprint("house", 46, 16, 2, 1);
            add_picture(*house, -44.0f, 132.0f); // corner to corner of its footprint
            Layer person = person_at("person", k.gx, k.gy, k.width);
            container.add_item(house_first ? house : person);
            container.add_item(house_first ? person : house);
            container.on_update(0.0f);
            const auto expected = k.behind ? std::vector<std::string>{"person", "house"}
                                           : std::vector<std::string>{"house", "person"};
            EXPECT_EQ(order(container), expected) << k.gx << "," << k.gy;
        }
}

// A walker on the road behind a house whose feet the roof's edge hides reads
// as one standing on the roof: he is left out until his feet show again. Only
// a masked picture's opaque pixels cover, and only a picture drawn later.
TEST(DepthOrder, AWalkerWhoseFeetAPictureInFrontCoversIsLeftOut) {
    const struct {
        const char* what;
        float gy;
        bool walker;
        uint32_t first_opaque_row;
        bool shown;
    } cases[] = {
        {"feet behind the roof's edge", 15.0f, true, 40, false},
        {"feet just above the roof's edge", 15.0f, true, 54, false},
        {"feet above the roof, on the road behind", 15.0f, true, 55, true},
        {"in front of the house", 17.0f, true, 40, true},
        {"a standing person, not a walker", 15.0f, false, 40, true},
    };
    for (const auto& k : cases) {
        Layer house = footprint("house", 46, 16, 2, 1);
        // Rows from first_opaque_row down are the house; the feet of a walker at
        // (46.5, 15) fall on row 51, those of one at (46.5, 17) on row 85. Feet
        // three rows above the roof's edge still read as on it.
        auto mask = std::make_shared<base_game::SelectionMask>();
        mask->reset(132, 95);
        for (uint32_t y = k.first_opaque_row; y < 95; ++y)
            for (uint32_t x = 0; x < 132; ++x) mask->set_pixel(x, y, true);
        base_game::MaskedControl body(nullptr, "body");
        body.mask = mask;
        body.set_position(Vector2f(-44.0f, -60.0f));
        body.set_size(Vector2f(132.0f, 95.0f));
        house->add_frame_from_control(body);
        Layer person = person_at("person", 46.5f, k.gy, 24.0f);
        person->hidden_when_feet_covered = k.walker;
        ZOrderingControlsContainer container("z_orderer", nullptr);
        container.add_item(house);
        container.add_item(person);
        container.on_update(0.0f);
        const std::vector<std::string> expected =
            !k.shown ? std::vector<std::string>{"house"}
                     : k.gy < 16.0f ? std::vector<std::string>{"person", "house"} : std::vector<std::string>{"house", "person"};
        EXPECT_EQ(order(container), expected) << k.what;
        EXPECT_EQ(container.items().size(), 2u) << k.what << ": left out of the drawing, not of the items";
    }
}

struct Item {
    Layer layer;
    int x0, y0, x1, y1; // footprint cells, inclusive
};

// Generated cities of disjoint footprints (1 x 1 to 3 x 3) and walkers as points, in any insertion order:
// of two items overlapping on the screen, one wholly behind the other along a grid axis comes first.
TEST(DepthOrder, GeneratedCitiesDrawWhatIsBehindFirst) {
    std::mt19937 random(2024);
    for (int city = 0; city < 60; ++city) {
        const int size = 10;
        std::vector<std::vector<bool>> taken(size, std::vector<bool>(size, false));
        std::vector<Item> items;
        for (int attempt = 0; attempt < 40; ++attempt) {
            const int w = 1 + static_cast<int>(random() % 3), h = 1 + static_cast<int>(random() % 3);
            const int x = static_cast<int>(random() % (size - w + 1)), y = static_cast<int>(random() % (size - h + 1));
            bool free = true;
            for (int i = x; i < x + w; ++i)
                for (int j = y; j < y + h; ++j) free = free && !taken[i][j];
            if (!free) continue;
            for (int i = x; i < x + w; ++i)
                for (int j = y; j < y + h; ++j) taken[i][j] = true;
            const bool walker = w == 1 && h == 1 && random() % 3 == 0;
            const std::string name = std::to_string(items.size());
            items.push_back({walker ? point_at(name, x, y) : footprint(name, x, y, w, h), x, y, x + w - 1, y + h - 1});
        }
        std::shuffle(items.begin(), items.end(), random);
        ZOrderingControlsContainer container("z_orderer", nullptr);
        for (const Item& item : items) container.add_item(item.layer);
        container.on_update(0.0f);
        ASSERT_EQ(container.children().size(), items.size());

        std::vector<size_t> rank(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const auto at = std::find(container.children().begin(), container.children().end(), items[i].layer);
            rank[i] = static_cast<size_t>(at - container.children().begin());
        }
        for (size_t i = 0; i < items.size(); ++i) {
            for (size_t j = 0; j < items.size(); ++j) {
                const Item& a = items[i];
                const Item& b = items[j];
                DepthSortEntry pa{a.layer, {}, {}, {}, {}}, pb{b.layer, {}, {}, {}, {}};
                ZOrderingControlsContainer::project_box(pa);
                ZOrderingControlsContainer::project_box(pb);
                if (pa.left.x > pb.right.x || pa.right.x < pb.left.x) continue;
                const bool behind_x = a.x1 < b.x0 && a.y0 <= b.y1 && b.y0 <= a.y1;
                const bool behind_y = a.y1 < b.y0 && a.x0 <= b.x1 && b.x0 <= a.x1;
                if (behind_x || behind_y) {
                    EXPECT_LT(rank[i], rank[j]) << "city " << city << ": (" << a.x0 << "," << a.y0 << ")-(" << a.x1
                                                << "," << a.y1 << ") before (" << b.x0 << "," << b.y0 << ")-("
                                                << b.x1 << "," << b.y1 << ")";
                }
            }
        }
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
