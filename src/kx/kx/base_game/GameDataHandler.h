#pragma once

#include <memory>
#include <string>

namespace kx {
namespace xml_parser {
class XMLNode;
} // namespace xml_parser

namespace base_game {

// What the profiles need of the game: the current player's game data turned into
// XML and back. The game-flow screen is the handler.
class GameDataHandler {
public:
    virtual ~GameDataHandler() = default;

    // Writes the player's game data as children and attributes of the element "game".
    virtual void save_game_data(const std::shared_ptr<xml_parser::XMLNode>& game) = 0;
    // Reads the player's game data back from the element "game" (never absent).
    virtual void load_game_data(const std::shared_ptr<xml_parser::XMLNode>& game) = 0;
    // Forgets the current player's game data: before another profile is selected
    // or created, and when a profile cannot be read. A profile that could not be
    // read is not written again until its game data is valid; a handler whose
    // reset leaves fresh, valid game data says so through
    // Profile::set_game_data_valid on the current profile.
    virtual void on_game_data_reset() = 0;
    // A profile has just been created; the key is "profile_" and a number, or
    // empty when the name already had a file.
    virtual void on_profile_created(const std::string& key) = 0;
};

} // namespace base_game
} // namespace kx
