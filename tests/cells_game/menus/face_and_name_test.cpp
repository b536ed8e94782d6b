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
