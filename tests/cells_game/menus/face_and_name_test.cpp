#include "support/MenuFixture.h"

#include "cells_game/menus/PlayerNameValidator.h"
#include "cells_game/player/hero_face.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

TEST(FaceRules, StepsWrapAtBothEndsAndAPartWithoutVariantsStaysAtZero) {
    struct Case {
        uint32_t index, count, left, right;
    };
    const Case cases[] = {{0, 5, 4, 1}, {4, 5, 3, 0}, {2, 5, 1, 3}, {0, 1, 0, 0}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(face_index_left(c.index, c.count), c.left) << c.index << " of " << c.count;
        EXPECT_EQ(face_index_right(c.index, c.count), c.right) << c.index << " of " << c.count;
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(face_index_random(0), 0u);
        EXPECT_LT(face_index_random(3), 3u);
    }
}

class FaceScenes : public test_support::MenuFixture {};

TEST_F(FaceScenes, ShowsExactlyThePartsOfTheGenderAndNothingForAMissingIndex) {
    base_game::LayeredControls screen(&ui, nullptr, base_game::get_ui_scene_description("main_menu"));
    auto male = build_face_scene(screen, "male_face", face_scene_name(true));
    auto female = build_face_scene(screen, "female_face", face_scene_name(false));
    ASSERT_TRUE(male && female);
    EXPECT_EQ(screen.find("male_face")->renderable(), nullptr);
    EXPECT_TRUE(test_support::shown_layers(*male).empty());
    EXPECT_EQ(build_face_scene(screen, "no_host", "tarvo_face"), nullptr);

    show_face(male.get(), female.get(), false, FaceIndices{2, 0, 7});
    EXPECT_EQ(test_support::shown_layers(*female), (std::vector<std::string>{"noses_2", "lips_0", "eyes_7"}));
    EXPECT_TRUE(test_support::shown_layers(*male).empty());

    show_face(male.get(), female.get(), true, FaceIndices{1, 1, 12});
    EXPECT_EQ(test_support::shown_layers(*male), (std::vector<std::string>{"noses_1", "lips_1"}));
    EXPECT_TRUE(test_support::shown_layers(*female).empty());
}

struct DrawnBox {
    float left, top, right, bottom;
};

// Where a control's rectangle lands on the screen, through every scale above it.
DrawnBox drawn_box(user_interface::BaseControl& control) {
    const auto& m = control.world_transform();
    const float x = m(3, 0), y = m(3, 1);
    return {x, y, x + control.size().x * m(0, 0), y + control.size().y * m(1, 1)};
}

// The face scene is drawn for the editors' large host; the figures' heads are
// far smaller, and eyes, nose and mouth must land inside them all the same.
TEST_F(FaceScenes, EveryShownPartLiesInsideItsHostAndTheFaceFillsIt) {
    // The shipped shapes: a 140 px face scene, a figure's 52 px head and an editor's 140 px host.
    std::vector<test_support::Layer> face;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        face.push_back({"noses_" + n, 58, 58, 24, 24});
        face.push_back({"lips_" + n, 45, 92, 50, 20});
        face.push_back({"eyes_" + n, 30, 34, 80, 24});
    }
    put_scene("tarvo_face", face, 140, 140);
    put_scene("figure", {{"body", 0, 0, 200, 400}, {"face", 74, 26, 52, 52}}, 200, 400);
    put_scene("editor", {{"custom_male_face", 322, 234, 140, 140}});
    for (const auto& [scene, host] : {std::pair<const char*, const char*>{"figure", "face"}, {"editor", "custom_male_face"}}) {
        SCOPED_TRACE(scene);
        base_game::LayeredControls screen(&ui, nullptr, base_game::get_ui_scene_description(scene));
        screen.find(host)->set_position(mathematics::Vector2f(30, 40));
        auto male = build_face_scene(screen, host, face_scene_name(true));
        ASSERT_TRUE(male);
        show_face(male.get(), nullptr, true, FaceIndices{2, 1, 2});
        const DrawnBox box = drawn_box(*screen.find(host));
        DrawnBox parts{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& layer : male->controls()) {
            if (!layer->is_visible()) continue;
            const DrawnBox part = drawn_box(*layer);
            EXPECT_GE(part.left, box.left - 0.5f) << layer->name();
            EXPECT_GE(part.top, box.top - 0.5f) << layer->name();
            EXPECT_LE(part.right, box.right + 0.5f) << layer->name();
            EXPECT_LE(part.bottom, box.bottom + 0.5f) << layer->name();
            parts = {std::min(parts.left, part.left), std::min(parts.top, part.top), std::max(parts.right, part.right),
                     std::max(parts.bottom, part.bottom)};
        }
        // Eyes to mouth span most of the host: the face is not a dot in the middle of the head.
        EXPECT_GT(parts.right - parts.left, 0.5f * (box.right - box.left));
        EXPECT_GT(parts.bottom - parts.top, 0.5f * (box.bottom - box.top));
    }
}

TEST_F(FaceScenes, CountsComeFromTheConfigurationPerGender) {
    const FaceCounts male = face_counts(true);
    const FaceCounts female = face_counts(false);
    EXPECT_EQ(std::vector<uint32_t>({male.nose, male.mouth, male.eyes}), std::vector<uint32_t>({3, 2, 4}));
    EXPECT_EQ(std::vector<uint32_t>({female.nose, female.mouth, female.eyes}), std::vector<uint32_t>({5, 0, 10}));
}

TEST(PlayerName, TenUnitsAtMostAndNoHalfCharacterWhereTheNameCouldEnd) {
    const std::wstring high(1, wchar_t(0xD83D)), low(1, wchar_t(0xDE00));
    struct Case {
        std::wstring text;
        bool valid;
    };
    const Case cases[] = {
        {L"", true},
        {L"Scribe", true},
        {L"0123456789", true},
        {L"0123456789A", false},
        {L"012345678" + high, false},         // full, and its pair could never follow
        {L"01234567" + high + low, true},     // a whole two-unit character at the end
        {L"0123" + high, true},               // its pair is still to come
        {low, false},                         // a lone low surrogate
        {L"ab" + low + L"c", false},
        {L"  Ada  ", true},
    };
    PlayerNameValidator validator;
    for (const Case& c : cases) EXPECT_EQ(validator.validate(c.text), c.valid) << c.text.size() << " units";
}

TEST(PlayerName, TrimmedOfTheCLocalesWhiteSpaceOnly) {
    EXPECT_EQ(trim_player_name(L"  Ada  "), L"Ada");
    EXPECT_EQ(trim_player_name(L"\t\n\v\f\r Bea \r"), L"Bea");
    EXPECT_EQ(trim_player_name(L"   "), L"");
    EXPECT_EQ(trim_player_name(L"A b"), L"A b");
    // A no-break space is no white space of the "C" locale.
    EXPECT_EQ(trim_player_name(L"\u00A0Ada"), L"\u00A0Ada");
}

} // namespace
} // namespace cells_game
} // namespace kx
