#pragma once

#include "kx/base_game/Profile.h"
#include "kx/xml_parser/BaseXMLResource.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {

class GameDataHandler;

// The profiles list "default.pm": every player's name, the current one first, and
// the file of each name ever created. Names are the players' own text and never
// reach a path; files are only the list's "profile_<number>.profile" names.
class ProfilesManager : public xml_parser::BaseXMLResource {
    KX_DECLARE_TYPE_ID();

public:
    explicit ProfilesManager(GameDataHandler* handler);
    ~ProfilesManager() override;

    int32_t type_id() const override;

    // The name becomes the current profile; a name seen before gets its old file back.
    void add_profile(const std::wstring& name);
    // Makes the profile at index current and reads its file; the handler resets first.
    void select_profile(size_t index);
    std::wstring profile_name(size_t index) const;
    // A new profile object for the current name, which becomes current_profile.
    std::shared_ptr<Profile> create_current_profile();

    void load_xml(const std::shared_ptr<xml_parser::XMLNode>& root) override;
    // Also writes the current profile's file (before the list itself).
    void save_xml(const std::shared_ptr<xml_parser::XMLNode>& root) override;

    // Entry 0 is the current profile. The profiles screen erases entries directly.
    std::vector<std::wstring>& names() { return names_; }
    const std::vector<std::wstring>& names() const { return names_; }
    const std::map<std::wstring, std::string>& file_names() const { return file_names_; }
    const std::shared_ptr<Profile>& current_profile() const { return current_profile_; }
    // After the current player was deleted and nobody is left: nothing is
    // written to the deleted player's file until a profile is added.
    void forget_current_profile() { current_profile_.reset(); }
    GameDataHandler* handler() const { return handler_; }
    int32_t next_number() const { return next_number_; }

    // Saving the list is skipped until the game has a profile in use.
    bool save_enabled() const { return save_enabled_; }
    void set_save_enabled(bool enabled) { save_enabled_ = enabled; }

private:
    // The file of a name; a name without a (valid) file gets a new one.
    std::string file_for(const std::wstring& name);
    std::string new_profile_file();
    void drop_cached_profiles();

    std::shared_ptr<Profile> current_profile_;
    std::vector<std::wstring> names_;
    std::map<std::wstring, std::string> file_names_;
    GameDataHandler* handler_; // not owned
    int32_t next_number_ = 0;
    bool save_enabled_ = false;
};

// The profiles list of that name through the resource manager.
std::shared_ptr<ProfilesManager> get_profiles_manager(const std::string& file_name);

} // namespace base_game
} // namespace kx
