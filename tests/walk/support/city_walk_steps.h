#pragma once
// Steps in the city screen shared by the walks that pass through it.
#include "Walk.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
class CityScreen;
} // namespace cells_game
namespace user_interface {
class BaseControl;
} // namespace user_interface
} // namespace kx

namespace walk {

std::shared_ptr<kx::cells_game::CityScreen> city_on_view(const Turn& t);
// The city's shown buttons (by name) that the frame of the dialog on view
// lies over; empty when it covers none or no city is beneath it.
std::string city_buttons_under_dialog(const Turn& t);
// The town's buildings (by kind) whose picture a shown city button lies over;
// empty when the buttons leave every building in sight, or when the town is
// larger than the rows the stats bar and the buttons leave free.
std::string city_buildings_under_buttons(const Turn& t);
// A click on the centre of a control (design area).
void click_centre(const Turn& t, kx::user_interface::BaseControl& control);
// A click on the city button's hit area ("play", "build", "main_menu", ...).
void click_city_button(const Turn& t, const std::string& button);
// Once the city is shown (what's_next names it), its scenario dialog of that
// name is closed when one came in.
Step close_city_dialog(const std::string& what, const std::string& dialog);
// The level's scenario dialog of that name closed once it came in.
Step close_level_dialog(const std::string& name, const std::string& screenshot = "");
// The city's greeting closed, "play", and the level's story and tutorial closed.
std::vector<Step> play_from_the_city_steps();
// A bonus's page on the board read: its arrow's tip on the bonus's button, the
// bonus ready, the board held; with `pictures`, a screenshot "board_bonus_<bonus>".
Step bonus_page_step(const std::string& bonus, bool pictures);
// The rest of the first board's tutorial: the move its pages show made (the
// red cell at (5, 10) to (5, 7), the board held to it meanwhile), and the
// exchange's and the paint's pages, each with its arrow on its ready button,
// read; with `pictures`, a screenshot of each page and of the move's preview.
std::vector<Step> first_board_tutorial_steps(bool pictures);
// The city after a level, a mini-game or the shop: its story closed, then
// "main_menu"; the walk goes on in the main menu.
std::vector<Step> city_to_menu_steps(const std::string& what);
// "campaign" in the main menu and the intro skipped: a new game goes on to the city.
std::vector<Step> new_game_from_the_menu_steps();

} // namespace walk
