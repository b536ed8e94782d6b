/*
 * Tests the edit control by sending it the messages a user would cause: a click to take the focus,
 * then characters and key presses that reach whichever control holds it. The fixture builds one
 * focused single-line field, and the tests compare its text, caret and anchor after each sequence.
 * A recording validator shows which texts the control proposes before it changes anything. Some
 * tests put text straight into the text box and set the caret by hand, to start from a known
 * state.
 */
#include "kx/user_interface/EditControl.h"

#include "kx/user_interface/EditBoxTextValidator.h"
#include "kx/user_interface/TextBox.h"
#include "support/DrawingFixture.h"

using namespace kx;
using user_interface::Message;

namespace {

// Applies a rule supplied by the test and keeps a record of the questions. It is given the whole
// text as it would be after the change, not just the new character.
class Validator : public user_interface::EditBoxTextValidator {
public:
    explicit Validator(std::function<bool(const std::wstring&)> rule) : rule_(std::move(rule)) {}
    bool validate(const std::wstring& text) override {
        asked.push_back(text);
        return rule_(text);
    }
    // Proposed texts in the order they were asked about, refused ones included.
    std::vector<std::wstring> asked;

private:
    std::function<bool(const std::wstring&)> rule_;
};

class Edit : public kx_test::DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        ui->root_control()->set_size({800, 600});
        edit = std::make_shared<user_interface::EditControl>(ui.get(), "Arial");
        edit->set_size({300, 40});
        edit->set_position({10, 10});
        ui->root_control()->add_child(edit);
        // Gives the field the focus; without it the characters and keys of the tests would have no
        // effect.
        click();
    }
    void TearDown() override {
        // Controls go before the UI context they point to.
        edit.reset();
        DrawingFixture::TearDown();
    }
    void click() {
        // The field spans (10, 10) to (310, 50), so this point is inside it.
        ui->dispatch_message(Message::at(user_interface::kLeftButtonDown, 20, 20));
        ui->dispatch_message(Message::at(user_interface::kLeftButtonUp, 20, 20));
    }
    void type(const std::wstring& text) {
        // One message per character, so capitalisation and validation run for each of them
        // separately.
        for (wchar_t c : text) ui->dispatch_message(Message::of_character(c));
    }
    void key(int32_t kind, bool shift = false) {
        // Shift is read from the UI context and is not part of the message. It is cleared
        // afterwards so that the next key counts as unshifted.
        ui->shift_held = shift;
        ui->dispatch_message(Message::of_kind(kind));
        ui->shift_held = false;
    }
    // The caret is the end of the selection that moves and the anchor the end that stays; when
    // they are equal nothing is selected.
    int32_t caret() { return edit->caret().index(); }
    int32_t anchor() { return edit->anchor().index(); }

    std::shared_ptr<user_interface::EditControl> edit;
};

} // namespace

TEST_F(Edit, AClickTakesTheFocus) {
    EXPECT_EQ(ui->focus_control(), edit.get());
    auto other = std::make_shared<user_interface::EditControl>(ui.get(), "Arial");
    other->set_size({100, 40});
    other->set_position({400, 10});
    ui->root_control()->add_child(other);
    // The press alone moves the focus, no release is needed.
    ui->dispatch_message(Message::at(user_interface::kLeftButtonDown, 410, 20));
    EXPECT_EQ(ui->focus_control(), other.get());
    type(L"x");
    EXPECT_EQ(other->text(), L"X");
    EXPECT_EQ(edit->text(), L"");
}

TEST_F(Edit, TheFirstCharacterOfAnEmptyFieldIsCapitalisedOnce) {
    type(L"ab");
    EXPECT_EQ(edit->text(), L"Ab");
    key(user_interface::kBackspace);
    key(user_interface::kBackspace);
    EXPECT_EQ(edit->text(), L"");
    type(L"c");
    // The field is empty again, but the capital has already been used, so this letter stays as
    // typed.
    EXPECT_EQ(edit->text(), L"c");
}

TEST_F(Edit, TypedCharactersReplaceTheSelection) {
    edit->capitalise_first = false;
    type(L"abc");
    // The caret goes from 3 to 1 while the anchor stays at 3, which selects "bc". The typed "z"
    // then takes its place and both ends settle at 2.
    key(user_interface::kLeft, true);
    key(user_interface::kLeft, true);
    EXPECT_EQ(caret(), 1);
    EXPECT_EQ(anchor(), 3);
    type(L"z");
    EXPECT_EQ(edit->text(), L"az");
    EXPECT_EQ(caret(), 2);
    EXPECT_EQ(anchor(), 2);
}

TEST_F(Edit, EditingKeys) {
    edit->capitalise_first = false;
    struct Case {
        const char* what;
        // The sign carries the Shift state, and the loop below strips it again before sending the
        // key.
        std::vector<int32_t> keys; // negative: with Shift
        const wchar_t* text;
        int32_t caret;
        int32_t anchor;
    };
    // Each case starts from "hello" with the caret at 2.
    const Case cases[] = {
        {"backspace", {user_interface::kBackspace}, L"hllo", 1, 1},
        {"delete", {user_interface::kDelete}, L"helo", 2, 2},
        {"backspace over a selection", {-user_interface::kRight, -user_interface::kRight, user_interface::kBackspace},
         L"heo", 2, 2},
        {"delete over a selection", {-user_interface::kLeft, user_interface::kDelete}, L"hllo", 1, 1},
        {"home", {user_interface::kHome}, L"hello", 0, 0},
        {"end", {user_interface::kEnd}, L"hello", 5, 5},
        {"shift end", {-user_interface::kEnd}, L"hello", 5, 2},
        {"right", {user_interface::kRight}, L"hello", 3, 3},
        {"home then backspace", {user_interface::kHome, user_interface::kBackspace}, L"hello", 0, 0},
        {"end then delete", {user_interface::kEnd, user_interface::kDelete}, L"hello", 5, 5},
        {"escape", {user_interface::kEscape}, L"hello", 2, 2},
    };
    for (const Case& c : cases) {
        // Set directly in the text box, so no typing rules apply and each case starts from the
        // same text.
        edit->text_box()->set_text(L"hello");
        edit->caret().set_index(2);
        // Copying the caret drops any selection left by the previous case.
        edit->anchor() = edit->caret();
        // For example, two shifted rights move the caret from 2 to 4 and select "ll"; backspace
        // then leaves "heo" with both ends at 2.
        for (int32_t k : c.keys) key(k < 0 ? -k : k, k < 0);
        EXPECT_EQ(edit->text(), c.text) << c.what;
        EXPECT_EQ(caret(), c.caret) << c.what;
        EXPECT_EQ(anchor(), c.anchor) << c.what;
    }
}

TEST_F(Edit, AValidatorRefusesChanges) {
    auto validator = std::make_shared<Validator>([](const std::wstring& t) { return t.find(L'!') == std::wstring::npos; });
    edit->validator = validator;
    type(L"a!b");
    EXPECT_EQ(edit->text(), L"Ab");
    // The first letter is capitalised before the validator sees it. The refused "A!" is not kept,
    // so the next proposal is "Ab" and not "A!b".
    EXPECT_EQ(validator->asked, (std::vector<std::wstring>{L"A", L"A!", L"Ab"}));

    edit->validator = std::make_shared<Validator>([](const std::wstring&) { return false; });
    key(user_interface::kBackspace);
    key(user_interface::kLeft);
    key(user_interface::kDelete);
    EXPECT_EQ(edit->text(), L"Ab");
    // Only the left key had an effect, from 2 to 1, since moving the caret changes no text and a
    // refused backspace leaves the caret in place.
    EXPECT_EQ(caret(), 1);

    auto empty = std::make_shared<user_interface::EditControl>(ui.get(), "Arial");
    empty->validator = std::make_shared<Validator>([](const std::wstring&) { return false; });
    ui->root_control()->add_child(empty);
    // This field has no size to click on, so it is given the focus directly.
    ui->take_focus(empty.get());
    type(L"xyz");
    EXPECT_EQ(empty->text(), L"");
    EXPECT_EQ(empty->caret().index(), 0);
}

TEST_F(Edit, EnterAndTab) {
    int entered = 0, tabbed = 0;
    edit->enter_callback = [&] { ++entered; };
    edit->tab_callback = [&] { ++tabbed; };
    type(L"ab");
    key(user_interface::kEnter);
    key(user_interface::kTab);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(tabbed, 1);
    EXPECT_EQ(edit->text(), L"Ab");

    // In a multi-line field Enter inserts a line feed, if the validator agrees.
    edit->set_single_line(false);
    // "Ab" plus one line feed has 3 characters and passes; a second would make 4 and is refused.
    auto validator = std::make_shared<Validator>([](const std::wstring& t) { return t.size() < 4; });
    edit->validator = validator;
    key(user_interface::kEnter);
    EXPECT_EQ(edit->text(), L"Ab\n");
    EXPECT_EQ(caret(), 3);
    key(user_interface::kEnter);
    EXPECT_EQ(edit->text(), L"Ab\n");
    EXPECT_EQ(validator->asked.back(), L"Ab\n\n");
    // In multi-line mode Enter edits the text and no longer calls enter_callback, even when the
    // line feed is refused.
    EXPECT_EQ(entered, 1);
}

TEST_F(Edit, UpAndDownMoveByLinesInAMultiLineField) {
    edit->set_single_line(false);
    edit->capitalise_first = false;
    // The lines start at indices 0, 5 and 8. The caret at 3 is in column 3; "ef" has only two
    // columns, so it stops at 7, and the next step goes to 8 + 3 = 11. Taking the column from
    // index 7 would give 10.
    edit->text_box()->set_text(L"abcd\nef\nghij");
    edit->caret().set_index(3);
    edit->anchor() = edit->caret();
    key(user_interface::kDown);
    EXPECT_EQ(caret(), 7); // end of "ef"
    key(user_interface::kDown);
    EXPECT_EQ(caret(), 11); // the remembered column comes back
    EXPECT_EQ(anchor(), 11);
    // With Shift the anchor stays at 11, so the move selects from 7 to 11.
    key(user_interface::kUp, true);
    EXPECT_EQ(caret(), 7);
    EXPECT_EQ(anchor(), 11);
}

TEST_F(Edit, KeysDoNothingWithoutTheFocus) {
    type(L"ab");
    // Passing null leaves no control with the focus.
    ui->take_focus(nullptr);
    int entered = 0;
    edit->enter_callback = [&] { ++entered; };
    for (int32_t k : {user_interface::kBackspace, user_interface::kDelete, user_interface::kLeft, user_interface::kHome,
                      user_interface::kEnter})
        key(k);
    type(L"c");
    EXPECT_EQ(edit->text(), L"Ab");
    EXPECT_EQ(caret(), 2);
    EXPECT_EQ(entered, 0);
}

TEST_F(Edit, AMultiLineFieldWrapsAtItsWidth) {
    // Each word is 30 wide and two with a space need 70, more than 60, so every word gets its own
    // line.
    edit->set_size({60, 100});
    edit->set_single_line(false);
    edit->text_box()->set_text(L"abc def ghi");
    EXPECT_EQ(edit->text_box()->line_count(), 3);
    // Going back to a single line lays the same text out again without wrapping.
    edit->set_single_line(true);
    EXPECT_EQ(edit->text_box()->line_count(), 1);
}
