/*
 * Checks how a Building turns its description and state into picture and shadow layers, and where
 * it places them. The fixture supplies a "mill" scene whose layer names encode orientation, level,
 * frame and shadow, plus helpers that make a fresh description and state for each view. One test
 * goes through the choice of pictures; the other covers boxes, cell positions, rebuilding and the
 * two containers.
 */
#include "../screen_kit/support/SceneData.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;

struct BuildingView : ::testing::Test {
    void SetUp() override {
        // Names read orientation_level, then an optional frame number, then "-sh" for a shadow.
        // The gaps matter to the cases below: "3_0" and frame 2 of "0_1" have no shadow, and there
        // is no "2_1" at all.
        data.put_scene("mill", 1024, 768,
                       {{"0_0", 5, 6, 100, 80}, {"0_0 -sh", 0, 0, 110, 40}, {"1_0", 0, 0, 60, 50}, {"1_0 -sh", 0, 0, 70, 20},
                        {"3_0", 0, 0, 30, 30}, {"0_1 -0", 0, 0, 90, 90}, {"0_1 -0 -sh", 0, 0, 90, 30},
                        {"0_1 -1", 0, 0, 91, 90}, {"0_1 -1 -sh", 0, 0, 91, 30}, {"0_1 -2", 0, 0, 92, 90}});
    }
    // Makes a description with four orientations that share one origin and size. The layers text
    // goes into the XML as it is, so an empty string gives a building without pictures.
    std::shared_ptr<BuildingDescription> kind(const std::string& layers, Vector2f origin = {0, 0},
                                              Vector2f size = {1, 1}) {
        auto description = std::make_shared<BuildingDescription>();
        description->orientations = 4;
        description->levels = 2;
        // Only orientation 1 has a resource offset, which is why the offset checks below use that
        // orientation.
        description->node = xml_parser::read_xml("<mill>" + layers +
                                                 "<orientation_1 resource_x='12' resource_y='-30'/></mill>");
        for (int i = 0; i < 4; ++i) {
            description->origins.push_back(mathematics::Vector2l(static_cast<int32_t>(origin.x), static_cast<int32_t>(origin.y)));
            description->dimensions.push_back(mathematics::Vector2l(static_cast<int32_t>(size.x), static_cast<int32_t>(size.y)));
        }
        description->particles.resize(4);
        // Smoke is given to orientation 0 alone, so a view in that orientation should get exactly
        // one child.
        description->particles[0].push_back({"smoke/smoke", 3.0f, 4.0f});
        return description;
    }
    std::shared_ptr<BuildingState> state(int level, int orientation, int x = 0, int y = 0) {
        auto s = std::make_shared<BuildingState>("mill");
        s->level = level;
        s->orientation = orientation;
        s->x = x;
        s->y = y;
        return s;
    }
    test_support::MemoryResources data;
};

TEST_F(BuildingView, PicturesFollowOrientationLevelAndParity) {
    // The third and fourth rows differ in the ex flag: with it, orientation 3 borrows "1_0", 60
    // wide; without it, its own "3_0", 30 wide, is used.
    const struct {
        const char* layers;
        int orientation, level;
        float width; // of the first frame
        size_t frames, shadow_frames;
    } cases[] = {
        {"<layers resource='mill' has_shadow='true'/>", 0, 0, 100, 1, 1},
        {"<layers resource='mill' has_shadow='true'/>", 1, 0, 60, 1, 1},
        {"<layers resource='mill' has_shadow='true' ex='true'/>", 3, 0, 60, 1, 1},
        {"<layers resource='mill'/>", 3, 0, 30, 1, 0},
        {"<layers resource='mill' has_shadow='true'/>", 0, 1, 90, 3, 2},
        {"<layers resource='mill'/>", 2, 1, 0, 0, 0},
    };
    for (const auto& k : cases) {
        Building view(nullptr, kind(k.layers), state(k.level, k.orientation));
        // The layer must exist even in the last case, where no picture matches and it has zero
        // frames.
        ASSERT_TRUE(view.diffuse_layer) << k.layers;
        EXPECT_EQ(view.diffuse_layer->frames().size(), k.frames) << k.layers << " " << k.orientation;
        if (k.frames) {
            EXPECT_EQ(view.diffuse_layer->frames()[0].size.x, k.width) << k.orientation << "_" << k.level;
        }
        // Without has_shadow there may be no shadow layer, which counts as zero frames.
        EXPECT_EQ(view.shadow_layer ? view.shadow_layer->frames().size() : 0u, k.shadow_frames) << k.layers;
        EXPECT_EQ(view.diffuse_layer->name(), "mill");
    }
    // With the flag only the parity of the orientation counts, so 3 becomes 1; the level is kept.
    EXPECT_EQ(Building::picture_name(3, 2, true), "1_2");
    EXPECT_EQ(Building::picture_name(3, 2, false), "3_2");
}

TEST_F(BuildingView, BoxesPlacesAndContainers) {
    const float c = kCityCellLength;
    Building one(nullptr, kind("<layers resource='mill' has_shadow='true' x='-50' y='-70'/>"), state(0, 0, 2, 3));
    // A single cell has its box centred on the anchor, half a cell to each side.
    EXPECT_EQ(one.diffuse_layer->box_min, Vector2f(-0.5f * c, -0.5f * c));
    EXPECT_EQ(one.diffuse_layer->box_max, Vector2f(0.5f * c, 0.5f * c));
    EXPECT_EQ(one.diffuse_layer->anchor, city_cell_position(2, 3));
    EXPECT_EQ(one.shadow_layer->anchor, city_cell_position(2, 3));
    // The x attribute of the layers node moves the picture, not the anchor, which stays on the
    // cell.
    EXPECT_EQ(one.diffuse_layer->local_transform()(3, 0), city_cell_position(2, 3).x - 50.0f);
    EXPECT_EQ(one.diffuse_layer->children().size(), 1u) << "the orientation's smoke";

    Building big(nullptr, kind("<layers resource='mill'/>", {1, 0}, {3, 2}), state(0, 1));
    // The box starts half a cell before the origin cell and spans the full size: in x, -1 - 0.5 =
    // -1.5 and -1.5 + 3 = 1.5; in y, -0.5 and -0.5 + 2 = 1.5.
    EXPECT_EQ(big.diffuse_layer->box_min, Vector2f(-1.5f * c, -0.5f * c));
    EXPECT_EQ(big.diffuse_layer->box_max, Vector2f(1.5f * c, 1.5f * c));
    EXPECT_EQ(big.resource_offset, Vector2f(12, -30));
    EXPECT_EQ(big.resource_position(), city_cell_position(0, 0) + Vector2f(12, -30));

    // Moving has to update both the state and the layer's anchor, or the stored cell and the drawn
    // place would differ.
    big.set_cell(4, 1);
    EXPECT_EQ(big.state->x, 4);
    EXPECT_EQ(big.diffuse_layer->anchor, city_cell_position(4, 1));
    // The old pointer is kept so that the checks below can tell a rebuilt layer from one left
    // alone.
    const auto layer = big.diffuse_layer;
    big.set_level_and_orientation(0, 1);
    EXPECT_EQ(big.diffuse_layer, layer) << "same values: no rebuild";
    big.set_level_and_orientation(0, 3);
    EXPECT_NE(big.diffuse_layer, layer);
    EXPECT_EQ(big.state->orientation, 3);

    ZOrderingControlsContainer container("z_orderer", nullptr);
    user_interface::BaseControl shadows("shadows", nullptr);
    one.add_to_containers(&container, &shadows);
    EXPECT_EQ(container.items().size(), 1u);
    EXPECT_EQ(shadows.children().size(), 1u);
    // Only the ordering container is passed, yet the shadow must leave its parent as well.
    one.remove_from_containers(&container);
    EXPECT_TRUE(container.items().empty() && shadows.children().empty());

    // Without "layers": no pictures; placing and the containers skip them.
    Building bare(nullptr, kind(""), state(0, 1));
    EXPECT_FALSE(bare.diffuse_layer || bare.shadow_layer);
    bare.add_to_containers(&container, &shadows);
    bare.set_cell(1, 1);
    EXPECT_TRUE(container.items().empty());
    // With no layer the result is the offset of orientation 1 alone, whereas for the building
    // above the cell position was added.
    EXPECT_EQ(bare.resource_position(), Vector2f(12, -30));
}

} // namespace
} // namespace cells_game
} // namespace kx
