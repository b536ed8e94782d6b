/*
 * Connects the resource cache with the process-wide profiles list. Loading a profile makes it the
 * list's current one, and loading the list fills the provider's existing object. A store first
 * caches the object by passing it through on_create_resource in adopting_, then writes its file.
 * Storing the list also stores the current profile through ProfilesManager::save_xml, so store has
 * to work while another store is under way.
 */
#include "kx/base_game/ProfilesResourceContext.h"

#include "kx/Exception.h"
#include "kx/base_game/Profile.h"
#include "kx/base_game/ProfilesManager.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/temporary_file.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/resource_manager/stream_length.h"

#include <utility>

namespace kx {
namespace base_game {

ProfilesResourceContext::ProfilesResourceContext(
    std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager)
    : BaseResourceContext(std::move(stream_manager)) {}

ProfilesResourceContext::~ProfilesResourceContext() = default;

std::shared_ptr<resource_manager::BaseResource> ProfilesResourceContext::on_create_resource(
    const resource_manager::ResourceId& id) {
    // Has to come before the type is looked at: otherwise storing a profile would create a second
    // object, make that one current and read the old file into it.
    if (adopting_ && adopting_->id() == id) {
        return adopting_;
    }
    auto provider = ProfilesManagerProvider::instance();
    if (id.type == resource_manager::Profile) {
        if (!provider) {
            return {};
        }
        std::shared_ptr<std::istream> stream;
        // Any other name leaves the stream empty, so a profile is still created but no file is
        // opened for it.
        if (is_profile_file_name(id.name)) {
            stream = stream_manager()->open_input_stream(id);
        }
        std::shared_ptr<Profile> profile = provider->manager()->create_current_profile();
        // create_current_profile took the id from the list's first name; the requested id replaces
        // it, so the object matches the request.
        profile->set_id(id);
        // Without a file it is a new player: nothing is read, nothing handed over.
        if (stream) {
            // Taken before load, which reads the stream to its end.
            profile->set_size(resource_manager::stream_length(*stream));
            profile->load(*stream);
        }
        return profile;
    }
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    if (!stream) {
        return {};
    }
    if (id.type != resource_manager::ProfilesList) {
        KX_THROW_UNREACHABLE("ProfilesResourceContext::on_create_resource");
    }
    if (!provider) {
        return {};
    }
    // The same list object is filled again, so pointers obtained from manager() stay valid and see
    // the new contents.
    load_from_stream(*provider->manager(), id, *stream);
    return provider->manager();
}

void ProfilesResourceContext::put_in_cache(const std::shared_ptr<resource_manager::BaseResource>& resource) {
    erase(resource->id());
    adopting_ = resource;
    get(resource->id());
    // Cleared before the file is written, which leaves the field free for the nested store of the
    // current profile.
    adopting_.reset();
}

void ProfilesResourceContext::store(const std::shared_ptr<resource_manager::BaseResource>& resource) {
    if (!resource) {
        return;
    }
    put_in_cache(resource);
    const resource_manager::ResourceId id = resource->id();
    // The two types use different names because the profile is stored while the list's own
    // temporary file is still being written.
    const char* temporary_name = nullptr;
    if (id.type == resource_manager::Profile) {
        auto profile = std::dynamic_pointer_cast<Profile>(resource);
        if (!is_profile_file_name(id.name) || (profile && !profile->game_data_valid())) {
            return;
        }
        temporary_name = "temp_profile_file";
    } else if (id.type == resource_manager::ProfilesList) {
        temporary_name = "temp_profile_manager_file";
    } else {
        return;
    }
    uint32_t size = 0;
    if (replace_through_temporary_file(*stream_manager(), id, temporary_name,
                                       [&](std::ostream& out) {
                                           resource->save(out);
                                           return out.good();
                                       },
                                       &size)) {
        // Updated only after the file was replaced; a failed write keeps the former size.
        resource->set_size(size);
    }
    // Writing the list drops the cached profiles, and with them the list itself.
    if (!contains(id)) {
        put_in_cache(resource);
    }
}

} // namespace base_game
} // namespace kx
