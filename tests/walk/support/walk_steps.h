#pragma once
// Steps and checks shared by the walks: the start-up, the first player, and
// the fixture that runs a walk and checks it ended cleanly.
#include "Walk.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
class CreateProfileDialog;
class MainMenuScreen;
} // namespace cells_game
} // namespace kx

namespace walk {

// Look-ups allowed to find nothing, each with its reason.
const std::set<std::string>& allowed_misses();
// Messages the walk expects, in order.
const std::vector<std::string>& expected_messages();

std::string logo_on_view(const Turn& turn);
std::shared_ptr<kx::cells_game::CreateProfileDialog> create_dialog_on_view(const Turn& t);
std::shared_ptr<kx::cells_game::MainMenuScreen> menu_on_view(const Turn& t);
size_t profile_count();

// Points of the menus' scenes (design area).
constexpr int kQuitX = 180, kQuitY = 609;
constexpr int kEscape = 41; // SDL scancode

// The walk from the start: both logos skipped by a click once they are half
// faded in, then the loading screen. Each screen's walk adds its steps after these.
std::vector<Step> start_up_steps();
// On a fresh per-user folder: a hero named "  Ada  " is made with a face of his
// own; ends with the menu showing him (nothing clicked after that).
std::vector<Step> create_player_steps();
// create_player_steps, then the options (volumes) and "quit".
std::vector<Step> first_player_steps();

// Runs walks in a folder of their own (named after the test) and checks the end.
class WalkTest : public ::testing::Test {
protected:
    std::string folder() const;
    // A clean run: exit 0, no failed step, the expected messages, no unexpected miss.
    void expect_clean(const Result& result);
    // Every shipped screen given to this walk was photographed by one of its runs.
    void TearDown() override;

private:
    std::set<std::string> photographed_;
};

} // namespace walk
