#include "text_fit.h"

#include <gtest/gtest.h>

namespace {

// A plain plate 80 x 40 with a dark upright stroke (an icon's or a frame's
// edge) two pixels wide at a column, and letters' box [30,10 - 50,30].
kx::image::Image plate_with_stroke(int column) {
    kx::image::Image picture(kx::mathematics::Vector2l(80, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool stroke = column >= 0 && (x == column || x == column + 1);
            picture.set_pixel(x, y, stroke ? 40 : 240, stroke ? 30 : 220, stroke ? 20 : 180, 255);
        }
    return picture;
}

TEST(TextFitCrowding, ADrawingWithinTheRoomBesideTheLettersCountsAndOneFurtherDoesNot) {
    const kx::test_support::ScreenBox letters{30, 10, 50, 30};
    struct Case {
        int stroke_column;
        bool crowded;
    };
    const Case cases[] = {
        {-1, false}, // a plain plate
        {27, true},  // touching the letters' left side, as a coin beside a counter
        {50, true},  // touching their right side, as a plate's edge
        {24, false}, // with room to spare on the left
        {54, false}, // and on the right
    };
    for (const Case& c : cases) {
        const kx::image::Image picture = plate_with_stroke(c.stroke_column);
        EXPECT_EQ(kx::test_support::crowding_pixels(picture, letters) >= kx::test_support::kCrowdedPixels, c.crowded)
            << "stroke at column " << c.stroke_column;
    }
}

TEST(TextFitCrowding, LargeLettersNeedRoomAtTheirSidesInStepWithTheirSize) {
    // A rim 4 px past the letters' right side: beside a small label it is room
    // enough, beside a big number (a bonus on its dark plate) it touches. A
    // block of small lines is as small as one of them.
    const kx::test_support::ScreenBox letters{30, 10, 50, 30};
    struct Case {
        const char* what;
        std::vector<kx::test_support::ScreenBox> glyphs;
        bool crowded;
    };
    const Case cases[] = {
        {"small letters", {{30, 14, 40, 30}, {40, 14, 50, 30}}, false},
        {"large letters", {{30, 0, 50, 40}}, true},
        {"lines of small letters", {{30, 0, 50, 16}, {30, 12, 50, 28}, {30, 24, 50, 40}}, false},
    };
    const kx::image::Image picture = plate_with_stroke(54);
    for (const Case& c : cases) {
        const int room = kx::test_support::side_room_for(c.glyphs);
        EXPECT_EQ(kx::test_support::crowding_pixels(picture, letters, room) >= kx::test_support::kCrowdedPixels,
                  c.crowded)
            << c.what;
    }
}

} // namespace
