/*
 * Checks the list of objects still to be found: how rows fill two lines, how a found object gives
 * up its row, how copies count down in the text and how rows glide into place. The fixture sets up
 * a container of 800 by 100, a fade for its rows and one dictionary entry. A test adds its items
 * first, then calls fill(), and then moves time on by hand with run(), because a removed row
 * changes only after its fade is over.
 */
#include "../screen_kit/support/SceneData.h"

#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/minigames/HOItemsContainer.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Dictionary.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

class HOItemsContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fade takes 0.3 s, so a run(0.5f) in the tests outlasts it.
        resources.put_animation("HOItem", test_support::fade_animation_bytes("text_control", {{0.0f, 0.0f}, {0.3f, 1.0f}}));
        base_game::DictionaryEntry cup;
        cup.form1 = L"cup";
        cup.form2 = L"cups";
        cup.form3 = L"many cups";
        // A row looks its text up under "hog_" plus the object's name. One copy reads as form1
        // without a number, two or three as the number and form2.
        base_game::global_dictionary().store("hog_cup", cup);
        container = std::make_shared<HOItemsContainer>(nullptr);
        container->set_size(mathematics::Vector2f(800.0f, 100.0f));
    }
    // The dictionary is global, so an entry left here would reach the tests that run later in the
    // same process.
    void TearDown() override { base_game::global_dictionary().clear(); }

    std::shared_ptr<user_interface::BaseControl> item(const std::string& name) {
        auto control = std::make_shared<user_interface::BaseControl>(name, nullptr);
        // Disabled from the start, so that a control found enabled later must have been enabled by
        // the container.
        control->set_enabled(false);
        // Kept in the order of creation: with one copy of each name, items[7] is the control of
        // "h".
        items.push_back(control);
        return control;
    }
    void add(const std::string& name, int copies = 1) {
        for (int i = 0; i < copies; ++i) container->add_item(name, item(name));
    }
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) container->update(0.05f);
    }
    std::vector<std::string> line_names(size_t line) const {
        std::vector<std::string> names;
        for (const auto& slot : container->line(line)) names.push_back(container->list().entries()[slot.entry].name);
        return names;
    }
    std::wstring text_of(const std::string& name) const {
        for (size_t l = 0; l < 2; ++l) {
            for (const auto& slot : container->line(l)) {
                // A slot holds only an index into the list's entries, so the name has to be looked
                // up there.
                if (container->list().entries()[slot.entry].name == name) return slot.text->text();
            }
        }
        return L"<none>";
    }

    test_support::MemoryResources resources;
    std::shared_ptr<HOItemsContainer> container;
    std::vector<std::shared_ptr<user_interface::BaseControl>> items;
};

TEST_F(HOItemsContainerTest, NineObjectsFillFourThenThreeAndTheEighthWaitsForAFinishedRow) {
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) add(name);
    container->fill();
    EXPECT_EQ(line_names(0), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Four rows and three make seven, so "h" and "i" are left waiting.
    EXPECT_EQ(line_names(1), (std::vector<std::string>{"e", "f", "g"}));
    EXPECT_TRUE(items[0]->is_enabled());
    EXPECT_EQ(items[0]->hit_margin, 10);
    EXPECT_FALSE(items[7]->is_enabled()) << "not listed, not findable";
    EXPECT_FALSE(container->is_wanted("h"));

    container->remove_item("b");
    run(0.5f);
    // The waiting object takes the freed place itself, second in the line, and "a", "c" and "d"
    // keep theirs.
    EXPECT_EQ(line_names(0), (std::vector<std::string>{"a", "h", "c", "d"}));
    EXPECT_TRUE(items[7]->is_enabled());
    EXPECT_TRUE(container->is_wanted("h"));
    // Waiting objects count as well: nine less the one removed.
    EXPECT_EQ(container->remaining_count(), 8);
}

TEST_F(HOItemsContainerTest, CopiesCountDownThroughTheDictionaryFormsThenTheRowGoes) {
    add("cup", 3);
    add("vase");
    container->fill();
    EXPECT_EQ(text_of("cup"), L"3 cups");
    EXPECT_EQ(text_of("vase"), L"hog_vase") << "a missing key shows itself";
    container->remove_item("cup");
    EXPECT_EQ(text_of("cup"), L"3 cups") << "changes once faded out";
    run(0.5f);
    EXPECT_EQ(text_of("cup"), L"2 cups");
    container->remove_item("cup");
    run(0.5f);
    EXPECT_EQ(text_of("cup"), L"cup");
    container->remove_item("cup");
    run(0.5f);
    EXPECT_EQ(line_names(0), (std::vector<std::string>{"vase"}));
    EXPECT_EQ(container->remaining_count(), 1);
    // No cup is left, so a further removal must not lower the count of the vase.
    container->remove_item("cup");
    EXPECT_EQ(container->remaining_count(), 1);
}

TEST_F(HOItemsContainerTest, RowsGlideToEvenlySpreadPlacesInHalfASecond) {
    add("a");
    add("b");
    add("c");
    container->fill();
    EXPECT_TRUE(line_names(1).empty());
    run(0.2f);
    const auto& slots = container->line(0);
    // The third of three rows is bound for x = 600 and must not jump there.
    EXPECT_LT(control_position(*slots[2].row).x, 600.0f) << "still moving";
    run(0.4f);
    // Texts without a font are 0 wide: four equal gaps of 200.
    for (size_t s = 0; s < 3; ++s) {
        EXPECT_FLOAT_EQ(control_position(*slots[s].row).x, 200.0f * static_cast<float>(s + 1));
        // A quarter of the height of 100, which is the middle of the upper of two lines.
        EXPECT_FLOAT_EQ(control_position(*slots[s].row).y, 25.0f);
    }
}

TEST_F(HOItemsContainerTest, WithoutItsAnimationARowComesBackAtOnce) {
    // These resources get no "HOItem" animation, unlike those of the fixture.
    test_support::MemoryResources bare;
    auto plain = std::make_shared<HOItemsContainer>(nullptr);
    plain->add_item("cup", item("cup"));
    plain->add_item("cup", item("cup"));
    plain->fill();
    plain->remove_item("cup");
    // No time passes before this check: with nothing to fade, two cups must read as one as soon as
    // remove_item() returns.
    EXPECT_EQ(plain->line(0).front().text->text(), L"cup");
}

} // namespace
} // namespace cells_game
} // namespace kx
