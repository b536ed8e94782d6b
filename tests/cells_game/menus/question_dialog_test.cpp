/*
 * Drives the yes/no/cancel question on a live overlay stack. The fixture's open pushes a dialog
 * whose result callback appends to a vector owned by the test, so a test reads both the answers
 * given and the overlay left on top. Every click follows a run of 0.6 seconds, because input
 * counts only after the fade-in, and another run lets the answered dialog leave the stack.
 */
#include "support/MenuFixture.h"

#include "cells_game/screen_kit/YesNoCancelDialog.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/user_interface/Message.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using test_support::click;

class QuestionDialog : public test_support::MenuFixture {
protected:
    std::shared_ptr<YesNoCancelDialog> open(std::vector<int>* answers) {
        auto dialog = std::make_shared<YesNoCancelDialog>(&ui, "new_game_dialog", mathematics::Vector2f(800, 600),
                                                          mathematics::Vector2f(10, 20));
        // The callback keeps the raw pointer, so the vector has to outlive the dialog's answer.
        // With null no callback is set, and the dialog must still close.
        if (answers) dialog->on_result = [answers](int result) { answers->push_back(result); };
        screens->push_overlay(dialog);
        return dialog;
    }
};

TEST_F(QuestionDialog, BuildsBackdropAndShiftedButtonsAndAnswersEachButton) {
    const struct {
        const char* button;
        int result;
    } cases[] = {{"yes", 1}, {"no", 0}, {"cancel", -1}};
    for (const auto& c : cases) {
        std::vector<int> answers;
        auto dialog = open(&answers);
        EXPECT_EQ(dialog->children().front()->name(), "background");
        EXPECT_EQ(dialog->children().front()->size(), mathematics::Vector2f(800, 600));
        EXPECT_EQ(cells_game::control_position(*dialog->layers()->find("yes -n")), mathematics::Vector2f(310, 420));
        run(0.6f);
        click(*dialog->layers(), c.button);
        EXPECT_EQ(answers, std::vector<int>{c.result}) << c.button;
        run(0.6f);
        EXPECT_EQ(top_overlay(), nullptr) << c.button;
    }
}

TEST_F(QuestionDialog, EscapeCountsOnlyAfterTheFadeInAndOnce) {
    std::vector<int> answers;
    auto dialog = open(&answers);
    // A tenth of a second leaves the dialog inside its fade-in, so this Escape must be dropped and
    // not saved up for later.
    screens->update(0.1f);
    dialog->on_command_message(message(user_interface::kEscape));
    EXPECT_TRUE(answers.empty());
    run(0.6f);
    dialog->on_command_message(message(user_interface::kEscape));
    // The second Escape arrives while the dialog is already closing, so one -1 is expected and not
    // two.
    dialog->on_command_message(message(user_interface::kEscape));
    EXPECT_EQ(answers, std::vector<int>{-1});
}

TEST_F(QuestionDialog, AnEmptyCallbackOnlyClosesAndStackedDialogsCloseTopFirst) {
    auto lower = open(nullptr);
    run(0.6f);
    std::vector<int> answers;
    auto upper = open(&answers);
    run(0.6f);
    click(*upper->layers(), "no");
    run(0.6f);
    EXPECT_EQ(top_overlay(), lower);
    click(*lower->layers(), "yes");
    run(0.6f);
    EXPECT_EQ(top_overlay(), nullptr);
    EXPECT_EQ(answers, std::vector<int>{0});
}

} // namespace
} // namespace cells_game
} // namespace kx
