/*
 * Keeps the order of the players, the file of each name and the profile object in use. The first
 * name is the current player; add_profile, select_profile and load_xml put it in place before they
 * make or request its profile. Reading a profile file comes back into create_current_profile
 * through ProfilesResourceContext. A name leads to a file only through file_names_, which is
 * extended when a name has no valid entry. Saving the list stores the current profile as well,
 * from inside save_xml.
 */
#include "kx/base_game/ProfilesManager.h"

#include "kx/base_game/GameDataHandler.h"
#include "kx/base_game/name_encoding.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <utility>

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(ProfilesManager);

namespace {

// Null when there is no resource manager, so the functions here test the result before using it.
std::shared_ptr<resource_manager::BaseResourceContext> profiles_context() {
    auto manager = resource_manager::resource_context_manager();
    return manager ? manager->context_for_type(resource_manager::Profile) : nullptr;
}

std::string profile_file(int32_t number) { return "profile_" + std::to_string(number) + ".profile"; }

} // namespace

ProfilesManager::ProfilesManager(GameDataHandler* handler) : handler_(handler) {}

ProfilesManager::~ProfilesManager() = default;

int32_t ProfilesManager::type_id() const { return s_type_id; }

void ProfilesManager::add_profile(const std::wstring& name) {
    if (handler_) {
        handler_->on_game_data_reset();
    }
    names_.insert(names_.begin(), name);
    // Stays empty when the name already has a valid file, so on_profile_created gets a key only
    // for a newly assigned one.
    std::string key;
    auto known = file_names_.find(name);
    if (known == file_names_.end() || !is_profile_file_name(known->second)) {
        file_names_[name] = new_profile_file();
        key = "profile_" + std::to_string(next_number_);
    }
    create_current_profile();
    if (handler_) {
        // Called last, when the current profile and its id are already in place.
        handler_->on_profile_created(key);
    }
}

void ProfilesManager::select_profile(size_t index) {
    if (index >= names_.size()) {
        return;
    }
    // The two entries trade places and the rest keep theirs: selecting index 2 of A, B, C gives C,
    // B, A.
    if (index != 0) {
        std::swap(names_[0], names_[index]);
    }
    if (handler_) {
        handler_->on_game_data_reset();
    }
    // A profile still in the cache would be returned without being read, and the handler would be
    // left with the data it has just reset.
    drop_cached_profiles();
    // The result is not needed: creating the resource sets current_profile_ and loading it fills
    // the handler.
    get_profile(file_for(names_[0]));
}

std::wstring ProfilesManager::profile_name(size_t index) const {
    return index < names_.size() ? names_[index] : std::wstring();
}

std::shared_ptr<Profile> ProfilesManager::create_current_profile() {
    const std::wstring name = names_.empty() ? std::wstring() : names_[0];
    auto profile = std::make_shared<Profile>(name, handler_);
    // Recorded before anything is read, so a load that follows works on the same object that
    // save_xml later stores.
    current_profile_ = profile;
    // Without a name there is no file: such a profile is neither read nor written.
    profile->set_id(resource_manager::ResourceId(names_.empty() ? std::string() : file_for(name),
                                                 resource_manager::Profile, 0));
    return profile;
}

// A newly made file is entered in the map at once, so the next call for the same name returns the
// same file.
std::string ProfilesManager::file_for(const std::wstring& name) {
    auto known = file_names_.find(name);
    if (known != file_names_.end() && is_profile_file_name(known->second)) {
        return known->second;
    }
    std::string file = new_profile_file();
    file_names_[name] = file;
    return file;
}

std::string ProfilesManager::new_profile_file() {
    // A number whose file already exists belongs to a player the list has lost
    // (a damaged or older list); it is skipped rather than written over.
    auto context = profiles_context();
    std::string file;
    // Takes the first number without a file: starting at 3 with files 3 and 4 present, it returns
    // "profile_5.profile" and leaves next_number_ at 6. Without a context nothing can be checked
    // and the first number is taken.
    do {
        file = profile_file(next_number_);
        // Leaves before the increment, which would overflow int32_t.
        if (next_number_ == INT32_MAX) {
            break;
        }
        ++next_number_;
        int64_t time = 0;
        if (!context || !context->stream_manager()->exists(
                            resource_manager::ResourceId(file, resource_manager::Profile, 0), time)) {
            break;
        }
    } while (true);
    return file;
}

void ProfilesManager::drop_cached_profiles() {
    if (auto context = profiles_context()) {
        context->remove_device_resources(0);
    }
}

void ProfilesManager::load_xml(const std::shared_ptr<xml_parser::XMLNode>& root) {
    names_.clear();
    file_names_.clear();
    // A negative size is raised to 0, because a minus sign in a file name would fail
    // is_profile_file_name.
    next_number_ = std::max(0, root->attribute_int("size", 0));
    if (auto files = root->child("files")) {
        for (const auto& entry : files->children()) {
            std::string file = entry->attribute_string("value", "");
            // An entry with any other file name is left out; if its player is still listed,
            // file_for assigns a new file when one is needed. When a name occurs twice, the later
            // entry wins.
            if (is_profile_file_name(file)) {
                file_names_[decode_name(entry->attribute_string("name", ""))] = std::move(file);
            }
        }
    }
    if (auto profiles = root->child("profiles")) {
        for (const auto& entry : profiles->children()) {
            names_.push_back(decode_name(entry->attribute_string("name", "")));
        }
    }
    // Has to come after both lists are filled, because get_profile leads back to
    // create_current_profile, which looks up the first name and its file.
    if (!names_.empty()) {
        get_profile(file_for(names_[0]));
    }
}

void ProfilesManager::save_xml(const std::shared_ptr<xml_parser::XMLNode>& root) {
    root->add_attribute_int("size", next_number_);
    std::shared_ptr<xml_parser::XMLNode> files = root->add_child("files");
    // The whole map is written, including names no longer in names_, so that a player added again
    // later finds the old file.
    for (const auto& entry : file_names_) {
        std::shared_ptr<xml_parser::XMLNode> f = files->add_child("f");
        f->add_attribute("name", encode_name(entry.first));
        f->add_attribute("value", entry.second);
    }
    std::shared_ptr<xml_parser::XMLNode> profiles = root->add_child("profiles");
    for (const auto& name : names_) {
        profiles->add_child("p")->add_attribute("name", encode_name(name));
    }
    auto context = profiles_context();
    if (context) {
        context->remove_device_resources(0);
        // Null after forget_current_profile or before a first profile was made; then only the list
        // is written.
        if (current_profile_) {
            context->store(current_profile_);
        }
    }
}

std::shared_ptr<ProfilesManager> get_profiles_manager(const std::string& file_name) {
    return std::dynamic_pointer_cast<ProfilesManager>(resource_manager::get_resource(
        resource_manager::ResourceId(file_name, resource_manager::ProfilesList, 0)));
}

} // namespace base_game
} // namespace kx
