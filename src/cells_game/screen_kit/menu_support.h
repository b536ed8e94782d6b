#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class BaseControl;
} // namespace user_interface
namespace base_game {
class LayeredControls;
class MaskedControl;
class ProfilesManager;
} // namespace base_game

namespace cells_game {

// The profiles list of the running game, or null before it is read.
base_game::ProfilesManager* profiles_manager();
// Entries of the profiles list (0 without one).
size_t profile_count();
// Writes the list and the current profile when saving is enabled.
void save_profiles();
// "sfx/sfx_button.wav" at the effects volume.
void play_button_sound();

// The developer's shortcuts (the program sets it when "cheats.marker" lies
// beside it); UI thread only.
bool& developer_cheats();

// Logged events of the menus: a step skipped for missing data, a button
// whose screen does not exist yet. Prints "menu: ..." to stderr unless a
// sink is set (tests).
void report_menu_event(const std::string& text);
// The dimming backdrop "background" of a dialog, of its size, as its first child.
void add_back_shade(user_interface::BaseControl& dialog);

// The layer, or empty with a logged miss naming the scene's owner.
std::shared_ptr<base_game::MaskedControl> required_layer(const base_game::LayeredControls& layers,
                                                         const std::string& name, const std::string& owner);
void set_menu_event_sink(std::function<void(const std::string&)> sink);

} // namespace cells_game
} // namespace kx
