#pragma once

#include "kx/resource_manager/BaseResource.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace kx {
namespace base_game {

class GameDataHandler;

// One player's saved data: the file "profile_<number>.profile", an XML document
// with the player's name and the element "game" that the game-data handler fills,
// scrambled by a repeating-key XOR.
class Profile : public resource_manager::BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    Profile(std::wstring name, GameDataHandler* handler);
    ~Profile() override;

    int32_t type_id() const override;
    // Hands the element "game" to the handler. A file that cannot be read, is not
    // an XML document or has no "game" element makes the handler reset its game
    // data instead, and marks the game data not valid.
    void load(std::istream& stream) override;
    // The handler fills "game"; a failed write leaves the stream failed.
    void save(std::ostream& stream) override;

    const std::wstring& name() const { return name_; }

    // False after a read that failed: the game data in memory is not this player's,
    // so the file is not written over until the game data is valid again.
    bool game_data_valid() const { return game_data_valid_; }
    void set_game_data_valid(bool valid) { game_data_valid_ = valid; }

private:
    void reset_game_data();

    std::wstring name_;
    GameDataHandler* handler_; // not owned
    bool game_data_valid_ = true;
};

// Whether a file name is one that the profiles list makes: "profile_", a number
// and ".profile". No other name read from the list is ever used as a path.
bool is_profile_file_name(const std::string& file_name);

// The profile file of that name through the resource manager.
std::shared_ptr<Profile> get_profile(const std::string& file_name);

} // namespace base_game
} // namespace kx
