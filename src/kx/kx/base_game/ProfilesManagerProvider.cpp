/*
 * Holds the process-wide profiles list and saves it under one lock. The list object is made
 * together with the provider and is filled later, when preload_profiles_manager requests it from
 * the resource manager. create has to come before that request, because ProfilesResourceContext
 * has no list to fill without a provider.
 */
#include "kx/base_game/ProfilesManagerProvider.h"

#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace base_game {

namespace {

std::shared_ptr<ProfilesManagerProvider>& instance_pointer() {
    static std::shared_ptr<ProfilesManagerProvider> provider;
    return provider;
}

const char* const kListName = "default.pm";

} // namespace

ProfilesManagerProvider::ProfilesManagerProvider(GameDataHandler* handler)
    : manager_(std::make_shared<ProfilesManager>(handler)) {
    // Set here because save stores the list under this id even if no list file was ever read.
    manager_->set_id(resource_manager::ResourceId(kListName, resource_manager::ProfilesList, 0));
}

std::shared_ptr<ProfilesManagerProvider> ProfilesManagerProvider::create(GameDataHandler* handler) {
    instance_pointer() = std::make_shared<ProfilesManagerProvider>(handler);
    return instance_pointer();
}

std::shared_ptr<ProfilesManagerProvider> ProfilesManagerProvider::instance() { return instance_pointer(); }

void ProfilesManagerProvider::destroy() { instance_pointer().reset(); }

// Recursive, so that a caller already holding it can call save on the same thread.
std::recursive_mutex& ProfilesManagerProvider::save_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

void ProfilesManagerProvider::save() {
    std::lock_guard<std::recursive_mutex> lock(save_mutex());
    // Read under the lock, so one thread's switch for a single save does not let another thread's
    // save through.
    if (!manager_->save_enabled()) {
        return;
    }
    auto manager = resource_manager::resource_context_manager();
    auto context = manager ? manager->context_for_type(resource_manager::ProfilesList) : nullptr;
    if (!context) {
        return;
    }
    context->remove_device_resources(0);
    context->store(manager_);
}

void preload_profiles_manager() { get_profiles_manager(kListName); }

} // namespace base_game
} // namespace kx
