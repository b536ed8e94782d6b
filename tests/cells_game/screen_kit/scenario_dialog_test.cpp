/*
 * Checks the dialog that a scenario step opens, from its XML element to the controls on screen.
 * The fixture stores a few dictionary words, show() parses an element and hands it to a new
 * dialog, and the tests then read back its pages, panel layers, arrow and speaker. Wording depends
 * on the hero, so a test that needs a certain name or form sets it before calling show(). The
 * helpers for moving a page aside, replacing the name in a text and turning alignment words into
 * flags are tested here too.
 */
#include "support/ScenarioFixture.h"

#include "cells_game/screen_kit/RichTextControl.h"
#include "cells_game/screen_kit/page_places.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/shown_colour.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;
using user_interface::TrueTypeTextControl;

// Adds the dictionary words that the pages and the speaker's name refer to, and short ways to open
// a dialog and read a line of it.
class ScenarioDialog : public test_support::ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        make_screen("");
        word("hello", L"Hello [name], he", L"Hello [name], she is [name]");
        word("second", L"Second line", L"Second line");
        word("fallback", L"Fallback", L"Fallback");
        word("granny", L"Granny", L"Granny");
    }
    // The first form is the wording for a male hero, the second for a female one. Storing goes to
    // the global dictionary, so the words are not tied to one dialog.
    static void word(const std::string& key, const std::wstring& male, const std::wstring& female) {
        base_game::DictionaryEntry entry;
        entry.form1 = male;
        entry.form2 = female;
        entry.kind = 2;
        base_game::global_dictionary().store(key, entry);
    }
    // Sized before the step is shown, since the pointer is placed by fractions of the dialog's
    // size. The dialog gets the game as a raw pointer, so it must not outlive the fixture.
    std::shared_ptr<ScenarioDialogControl> show(const std::string& element) {
        auto dialog = std::make_shared<ScenarioDialogControl>("d", game.get());
        dialog->set_size(Vector2f(1024, 768));
        dialog->show_step(*xml_parser::read_xml(element));
        return dialog;
    }
    // Both the index and the cast throw when the page isn't laid out as expected, so a wrong page
    // fails the test instead of reading a control as something it is not.
    static const TrueTypeTextControl& line(const RichTextControl& page, size_t i) {
        return dynamic_cast<const TrueTypeTextControl&>(*page.children().at(i));
    }
};

TEST_F(ScenarioDialog, PagesTakeTheirEntriesInTheHerosWordingAndLayout) {
    game->hero()->is_male = false;
    game->hero()->name = L"\u00C5sa";
    // Three pages with the middle one lacking an entry: this covers page order, the fallback text
    // and the rule that the first page alone is visible.
    const auto dialog = show("<show_dialog x='5' y='7'><p name='one' resource='hello'/>"
                             "<p name='two' resource='no_entry'/><p name='three' resource='hello'/></show_dialog>");
    ASSERT_EQ(dialog->pages().size(), 3u);
    const RichTextControl& one = *dialog->pages()[0];
    EXPECT_EQ(one.name(), "one");
    EXPECT_TRUE(one.is_visible());
    EXPECT_FALSE(dialog->pages()[1]->is_visible());
    EXPECT_FALSE(dialog->pages()[2]->is_visible());
    EXPECT_EQ(one.size(), Vector2f(500, 150)); // the size of "base"
    // Pages hang under the "base" layer of the panel, not directly under the dialog, and so move
    // along with it.
    EXPECT_EQ(one.parent(), dialog->panel_layers()->find("base").get());

    ASSERT_EQ(one.children().size(), 2u);
    // The female form contains the placeholder twice, and both are filled with the hero's name.
    EXPECT_EQ(line(one, 0).text(), L"Hello \u00C5sa, she is \u00C5sa");
    EXPECT_EQ(line(one, 0).alignment_flags, 9);
    EXPECT_EQ(line(one, 0).size(), Vector2f(500, 150));
    EXPECT_TRUE(line(one, 0).word_wrap);
    EXPECT_EQ(line(one, 0).colour(), image::Color4f(0, 0, 0, 1));
    EXPECT_EQ(line(one, 1).text(), L"Second line");
    // 36 is what rich_text_alignment gives for "b" and "r", and the 9 of the first line is its
    // result for empty values.
    EXPECT_EQ(line(one, 1).alignment_flags, 36);
    EXPECT_EQ(control_position(line(one, 1)), Vector2f(0, 40));
    EXPECT_EQ(line(one, 1).colour(), image::Color4f(0, 0, 1, 0.5f)); // red as shown
    // A page without an entry of its own takes "default".
    EXPECT_EQ(line(*dialog->pages()[1], 0).text(), L"Fallback");
    // Three pages: page 0 is not the last, so no close, next or play yet.
    for (const char* button : {"close", "next", "play"}) EXPECT_FALSE(is_button_visible(*dialog->panel_layers(), button));
    // Skip is offered from the first page on, unlike the buttons that wait for the last one.
    EXPECT_TRUE(is_button_visible(*dialog->panel_layers(), "skip"));
    // The content holder sits at (x, y) plus the design offset, here none.
    EXPECT_EQ(control_position(*dialog->children().back()), Vector2f(5, 7));
}

// A page's one button keeps its place from page to page: skip shown alone
// stands where close stands; beside close or play it keeps its own place.
TEST_F(ScenarioDialog, ALoneSkipStandsWhereCloseStands) {
    // Compares places on screen through the world transform, as the two buttons sit under
    // different panels and their own positions are relative to those.
    const auto drawn_at = [](const std::shared_ptr<ScenarioDialogControl>& dialog, const char* layer) {
        const auto& m = dialog->panel_layers()->find(layer)->world_transform();
        return Vector2f(m(3, 0), m(3, 1));
    };
    const auto lone = show("<show_dialog><p resource='hello'/></show_dialog>");
    EXPECT_EQ(drawn_at(lone, "skip -n"), drawn_at(lone, "close -n"));
    // A second button, whether close or play, is enough to send skip back to the place the scene
    // gives it, here (890, 660).
    for (const char* both : {"<show_dialog need_close='true'><p resource='hello'/></show_dialog>",
                             "<show_dialog need_play='true'><p resource='hello'/></show_dialog>"}) {
        const auto dialog = show(both);
        EXPECT_EQ(drawn_at(dialog, "skip -n"), Vector2f(890, 660)) << both;
    }
}

TEST_F(ScenarioDialog, AMaleHeroGetsTheFirstForm) {
    game->hero()->name = L"Bo";
    const auto dialog = show("<show_dialog><p resource='hello'/></show_dialog>");
    EXPECT_EQ(line(*dialog->pages()[0], 0).text(), L"Hello Bo, he");
}

TEST_F(ScenarioDialog, PointerFaceAndSpeakersName) {
    // A step without pages is valid and still sets the pointer, the portrait and the name.
    const auto dialog = show("<show_dialog pointer='arrow_down' pdx='0.5' px='10' pdy='0' py='300' face='granny'/>");
    // The 100 x 60 "pointers" scene is centred on (522, 300).
    std::shared_ptr<user_interface::BaseControl> arrow, other;
    // The arrows of the "pointers" scene are direct children of the dialog. The one not asked for
    // is there too, but hidden.
    for (const auto& child : dialog->children()) {
        if (child->name() == "arrow_down") arrow = child;
        if (child->name() == "arrow_up") other = child;
    }
    ASSERT_TRUE(arrow && other);
    EXPECT_TRUE(arrow->is_visible());
    EXPECT_FALSE(other->is_visible());
    // Disabled, so that the arrow takes no input itself while it lies over the thing it points at.
    EXPECT_FALSE(arrow->is_enabled());
    // The centre is 0.5 * 1024 + 10 = 522 across and 0 * 768 + 300 = 300 down. Taking off half of
    // 100 x 60 gives (472, 270).
    EXPECT_EQ(control_position(*arrow), Vector2f(472, 270));

    // The "face" layer marks the place and draws nothing itself; the portrait is added as its
    // child.
    const auto face = dialog->panel_layers()->find("face");
    ASSERT_EQ(face->children().size(), 1u);
    EXPECT_EQ(face->children()[0]->name(), "granny");
    EXPECT_TRUE(face->children()[0]->is_visible());
    EXPECT_FALSE(face->renderable());
    const auto name = dialog->panel_layers()->find("name");
    ASSERT_EQ(name->children().size(), 1u);
    const auto& label = dynamic_cast<const TrueTypeTextControl&>(*name->children()[0]);
    // The face attribute serves twice: it picks the portrait and is the dictionary key of the
    // speaker's name.
    EXPECT_EQ(label.text(), L"Granny");
    EXPECT_EQ(label.alignment_flags, 17);
    EXPECT_EQ(label.size(), name->size());
    // Gold as shown: the floats go to the device as blue, green, red.
    EXPECT_EQ(label.colour(), shown_colour(233.0f / 255.0f, 200.0f / 255.0f, 100.0f / 255.0f, 1.0f));
    // The red share of the gold, 233, has to end up in the float called b.
    EXPECT_FLOAT_EQ(label.colour().b, 233.0f / 255.0f);
}

TEST_F(ScenarioDialog, AClickPlaysTheSoundStopsInputAndCallsBackOnce) {
    const auto dialog = show("<show_dialog need_close='true'><p resource='hello'/></show_dialog>");
    std::vector<bool> calls;
    // The argument tells whether skip was the button pressed; recording the calls in a list shows
    // their number as well as their values.
    dialog->button_callback = [&](bool skip) { calls.push_back(skip); };
    // Drops whatever opening the dialog has recorded, leaving the sound of the click alone to
    // compare.
    trace.clear();
    dialog->panel_layers()->find("skip -n")->click();
    EXPECT_EQ(calls, (std::vector<bool>{true}));
    // The dialog goes dead as soon as one button is pressed, so a second click can't report the
    // same step again.
    EXPECT_FALSE(dialog->is_enabled());
    EXPECT_EQ(trace, (std::vector<std::string>{"sound:sfx/sfx_button.wav"}));
    EXPECT_FALSE(dialog->panel_layers()->find("skip -n")->renderable());
    EXPECT_FALSE(dialog->panel_layers()->find("base")->renderable());
}

// A page over a picture moves off what it names: its own place when clear,
// else the first clear place given, never one over its own arrow, and where
// none is clear the one that hides the least (a heavy box counting as many).
TEST_F(ScenarioDialog, APageMovesOffWhatItNamesButNeverOverItsArrow) {
    // The frame's position is relative to its parent, so both are added to get a place comparable
    // with the candidates.
    const auto frame_at = [](const ScenarioDialogControl& dialog) {
        const auto frame = dialog.panel_layers()->find("frame");
        return control_position(*frame->parent()) + control_position(*frame);
    };
    // The arrow points at (100, 30), which puts it under a page standing at (10, 0), the first
    // candidate. That place is therefore out even when it hides none of the named boxes.
    const std::string step = "<show_dialog panel='tutorial_panel_side' pointer='arrow_down' px='100' py='30'/>";
    struct Case {
        const char* what;
        std::vector<PageShunned> named;
        Vector2f expected;
    };
    // In the third case the page's own place hides two boxes, (10, 300) one and (400, 300) two, so
    // (10, 300) wins. With the weights of the fourth case the sums are 3 + 1 = 4, 5 and 1 + 1 = 2,
    // and the choice moves to (400, 300).
    const Case cases[] = {
        {"clear where it stands", {{Vector2f(10, 10), Vector2f(20, 20)}}, Vector2f(700, 100)},
        {"the first clear place not over the arrow", {{Vector2f(750, 200), Vector2f(20, 20)}}, Vector2f(10, 300)},
        {"the place that hides fewest",
         {{Vector2f(750, 200), Vector2f(20, 20)}, {Vector2f(760, 260), Vector2f(20, 20)}, {Vector2f(20, 400), Vector2f(20, 20)},
          {Vector2f(450, 400), Vector2f(20, 20)}, {Vector2f(460, 450), Vector2f(20, 20)}},
         Vector2f(10, 300)},
        {"the place that hides the least weight",
         {{Vector2f(750, 200), Vector2f(20, 20), 3}, {Vector2f(760, 260), Vector2f(20, 20)}, {Vector2f(20, 400), Vector2f(20, 20), 5},
          {Vector2f(450, 400), Vector2f(20, 20)}, {Vector2f(460, 450), Vector2f(20, 20)}},
         Vector2f(400, 300)},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, because the call moves the page and the next case must start
        // from the scene's own place.
        const auto dialog = show(step);
        ASSERT_TRUE(dialog->panel_layers()->find("frame")) << "the narrow page's scene";
        // The order of the candidates counts: in the second case both (10, 300) and (400, 300) are
        // clear, and the earlier one is taken.
        place_page_clear_of(*dialog, c.named, {Vector2f(10, 0), Vector2f(10, 300), Vector2f(400, 300)});
        EXPECT_EQ(frame_at(*dialog), c.expected) << c.what;
    }
}

TEST_F(ScenarioDialog, PreloadCachesEveryPanelScene) {
    trace.clear();
    ScenarioDialogControl preload("preload", game.get());
    // Loads the scenes without showing a step; the empty trace confirms that no sound or other
    // recorded action comes with it.
    preload.preload_scenes();
    EXPECT_TRUE(trace.empty());
    for (const char* scene :
         {"scenario_panel", "tutorial_panel", "tutorial_panel_side", "tutorial_panel_side_short", "tutorial_panel_small",
          "tutorial_panel_narrow", "tutorial_panel_short", "scenario_panel_short", "pointers", "faces_full"})
        EXPECT_TRUE(manager_->context_for_type(resource_manager::UiScene)->contains(
            resource_manager::ResourceId(scene, resource_manager::UiScene, 0)))
            << scene;
}

// The name "[name]" shows that the search goes on behind the inserted text; searching it again
// would find the placeholder without end. An empty name removes the placeholders, also two in a
// row, and one without its closing bracket stays as written.
TEST(ReplaceNamePlaceholder, ReplacesEveryPlaceholderOnce) {
    const struct {
        const wchar_t* name;
        const wchar_t* text;
        const wchar_t* result;
    } cases[] = {
        {L"Bo", L"[name] and [name]!", L"Bo and Bo!"},
        {L"Bo", L"No placeholder", L"No placeholder"},
        {L"[name]", L"Hi [name]", L"Hi [name]"},
        {L"", L"[name][name]x", L"x"},
        {L"Bo", L"[name", L"[name"},
    };
    for (const auto& c : cases) EXPECT_EQ(replace_name_placeholder(c.name, c.text), c.result) << c.text;
}

TEST(RichTextAlignment, FlagsOfTheAlignmentValues) {
    EXPECT_EQ(rich_text_alignment("b", "r"), 36);
    EXPECT_EQ(rich_text_alignment("", ""), 9);
    EXPECT_EQ(rich_text_alignment("c", "c"), 18);
    // An unknown word and a capital letter both fall back to the result for empty values, so the
    // comparison is case-sensitive.
    EXPECT_EQ(rich_text_alignment("x", "C"), 9);
}

} // namespace
} // namespace cells_game
} // namespace kx
