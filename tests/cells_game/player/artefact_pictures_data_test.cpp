// An artefact's page names it by its colour; the object drawn above the name
// has to be that colour, or the page calls a grey cup white.
#include "support/art_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kx {
namespace cells_game {
namespace {

// The darkest of the red, green and blue of a "#rrggbb[aa]" colour, 0 to 255; -1 for no colour.
int darkest_channel_of(const std::string& colour) {
    if (colour.size() < 7 || colour[0] != '#') return -1;
    int darkest = 255;
    for (int channel = 0; channel < 3; ++channel)
        darkest = std::min(darkest, static_cast<int>(std::strtol(colour.substr(1 + 2 * channel, 2).c_str(), nullptr, 16)));
    return darkest;
}

// Every fill of a white artefact, and its shading, stays near white: a body
// shaded down to a mid grey reads as silver. Its outline carries the edge
// against the page.
TEST(ArtefactPictures, AWhiteArtefactIsDrawnWhite) {
    constexpr int kWhiteEnough = 0xc8;
    const auto recipes = test_support::recipes_by_texture();
    int white_ones = 0;
    for (int number = 1; number <= 10; ++number) {
        const std::string page = "city_dialogs/artefact_" + std::to_string(number);
        const auto recipe = recipes.find(page + ".png");
        const auto object = recipes.find(page + "_object.png");
        ASSERT_NE(recipe, recipes.end()) << page;
        ASSERT_NE(object, recipes.end()) << page;
        std::string caption;
        for (const auto& shape : recipe->second->children())
            if (shape->name() == "text") caption = shape->attribute_string("text", "");
        if (caption.find("white") == std::string::npos) continue;
        ++white_ones;
        for (const auto& shape : object->second->children()) {
            for (const char* fill : {"fill", "fill2"}) {
                const int darkest = darkest_channel_of(shape->attribute_string(fill, ""));
                if (darkest < 0) continue;
                EXPECT_GE(darkest, kWhiteEnough) << caption << ": a " << shape->name() << "'s " << fill << " "
                                                 << shape->attribute_string(fill, "");
            }
        }
    }
    EXPECT_EQ(white_ones, 1) << "the white chalice's page was not found";
}

} // namespace
} // namespace cells_game
} // namespace kx
