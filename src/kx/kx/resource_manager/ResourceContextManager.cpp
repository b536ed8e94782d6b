/*
 * Routes each resource request to the context registered for its type and keeps load totals for
 * the open groups. A get that adds a new cache entry adds its size and id to every open group and
 * then runs their progress callbacks; a cached hit counts nothing. Closed groups keep their id
 * lists, which unload_group uses to drop the resources again. Contexts, groups and progress calls
 * have separate locks, and no context is called while the contexts or groups lock is held. A
 * process-wide manager and a missing-resource reporter complete the interface.
 */
#include "kx/resource_manager/ResourceContextManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kx {
namespace resource_manager {

ResourceContextManager::ResourceContextManager(std::shared_ptr<BaseResourceStreamManager> stream_manager)
    : stream_manager_(std::move(stream_manager)) {}

ResourceContextManager::~ResourceContextManager() = default;

void ResourceContextManager::set_context(int32_t type, std::shared_ptr<BaseResourceContext> context) {
    std::lock_guard<std::mutex> lock(contexts_mutex_);
    // Replaces an earlier context for the type. Storing a null context makes the type look
    // unregistered, since the look-up returns null in both cases.
    contexts_[type] = std::move(context);
}

std::shared_ptr<BaseResourceContext> ResourceContextManager::context_for_type(int32_t type) const {
    std::lock_guard<std::mutex> lock(contexts_mutex_);
    auto found = contexts_.find(type);
    return found == contexts_.end() ? nullptr : found->second;
}

std::shared_ptr<BaseResourceContext> ResourceContextManager::context_for(const ResourceId& id) const {
    return context_for_type(id.type);
}

std::shared_ptr<BaseResource> ResourceContextManager::get(const ResourceId& id) {
    std::shared_ptr<BaseResourceContext> context = context_for(id);
    if (!context) {
        report_missing_resource(id);
        return {};
    }
    // Must be read before the get, which may itself insert the entry.
    const bool was_cached = context->contains(id);
    std::shared_ptr<BaseResource> resource;
    bool fresh = false;
    {
        // The scope ends the watch as soon as the get returns, restoring the outer watch when this
        // call is nested inside another resource's load.
        detail::CacheInsertionWatch watch(id);
        resource = context->get(id);
        // A context with a cache of its own falls back on the cached-before test.
        fresh = watch.reported() ? watch.inserted() : !was_cached;
    }
    // Nested resources are counted first: if A of 300 bytes loads B of 100 bytes, an open group's
    // total goes to 100 and then 400.
    if (resource && fresh) {
        count_new_resource(id, resource->size());
    }
    if (!resource && context->empty_result_means_missing()) {
        report_missing_resource(id);
    }
    return resource;
}

void ResourceContextManager::count_new_resource(const ResourceId& id, uint32_t size) {
    // A group also counts what other threads load, so its callback may be
    // reached from several threads: the calls are made one at a time, in the
    // order of the totals. A callback may itself load resources.
    std::lock_guard<std::recursive_mutex> progress_lock(progress_mutex_);
    // Callbacks and totals are copied under the groups lock and called after its release, so a
    // callback may push or close groups. The progress lock stays held and is recursive, which lets
    // a callback load resources on the same thread.
    std::vector<std::pair<ResourceProgressCallback, uint32_t>> calls;
    {
        std::lock_guard<std::mutex> lock(groups_mutex_);
        for (const auto& group : open_groups_) {
            // A group at 100 that receives a 50-byte resource reports 150, the running total and
            // not the increment.
            group->loaded += size;
            group->ids.push_back(id);
            if (group->progress) {
                calls.emplace_back(group->progress, group->loaded);
            }
        }
    }
    for (auto& call : calls) {
        call.first(call.second);
    }
}

std::wstring ResourceContextManager::resource_url(const ResourceId& id) const {
    std::shared_ptr<BaseResourceContext> context = context_for(id);
    return context ? context->stream_url(id) : std::wstring();
}

std::wstring ResourceContextManager::resource_path(const ResourceId& id) const {
    std::shared_ptr<BaseResourceContext> context = context_for(id);
    return context ? context->stream_path(id) : std::wstring();
}

void ResourceContextManager::unload(const ResourceId& id) {
    std::shared_ptr<BaseResourceContext> context = context_for(id);
    if (context) {
        // Drops only the cache's reference; code that still holds the resource keeps it alive, and
        // the next get creates a new one.
        context->erase(id);
    }
}

std::shared_ptr<const ResourceGroup> ResourceContextManager::push_group(const std::string& name,
                                                                        ResourceProgressCallback progress) {
    auto group = std::make_shared<ResourceGroup>();
    group->name = name;
    group->progress = std::move(progress);
    std::lock_guard<std::mutex> lock(groups_mutex_);
    open_groups_.push_back(group);
    // The caller shares the live object, whose totals keep changing while the group is open, and
    // can hand it to close_group.
    return group;
}

void ResourceContextManager::pop_group() {
    std::lock_guard<std::mutex> lock(groups_mutex_);
    if (open_groups_.empty()) {
        return;
    }
    // Closes the group opened last, whoever opened it. Code that may overlap with other threads'
    // groups needs close_group.
    closed_groups_.push_back(open_groups_.back());
    open_groups_.pop_back();
}

void ResourceContextManager::close_group(const std::shared_ptr<const ResourceGroup>& group) {
    std::lock_guard<std::mutex> lock(groups_mutex_);
    // Matches the object, not the name, so groups may close in any order and two of the same name
    // stay distinct. A null or already closed group is ignored.
    auto found = std::find(open_groups_.begin(), open_groups_.end(), group);
    if (found == open_groups_.end()) {
        return;
    }
    closed_groups_.push_back(*found);
    open_groups_.erase(found);
}

void ResourceContextManager::unload_group(const std::string& name) {
    std::vector<ResourceId> ids;
    {
        std::lock_guard<std::mutex> lock(groups_mutex_);
        for (const auto& group : closed_groups_) {
            if (group->name == name) {
                // Ids are gathered from every closed group of this name; open groups are left out.
                // A repeated id is harmless, because erasing an absent entry does nothing.
                ids.insert(ids.end(), group->ids.begin(), group->ids.end());
            }
        }
    }
    // Runs without the groups lock, since dropping a resource may run a destructor that comes back
    // to this manager.
    for (const ResourceId& id : ids) {
        unload(id);
    }
}

std::vector<ResourceGroup> ResourceContextManager::open_groups() const {
    std::lock_guard<std::mutex> lock(groups_mutex_);
    std::vector<ResourceGroup> copies;
    for (const auto& group : open_groups_) {
        // Copies the group itself, giving a snapshot that later loads do not change.
        copies.push_back(*group);
    }
    return copies;
}

std::vector<ResourceGroup> ResourceContextManager::closed_groups() const {
    std::lock_guard<std::mutex> lock(groups_mutex_);
    std::vector<ResourceGroup> copies;
    for (const auto& group : closed_groups_) {
        copies.push_back(*group);
    }
    return copies;
}

namespace {
std::mutex g_manager_mutex;
std::shared_ptr<ResourceContextManager> g_manager;
} // namespace

std::shared_ptr<ResourceContextManager> resource_context_manager() {
    std::lock_guard<std::mutex> lock(g_manager_mutex);
    return g_manager;
}

void set_resource_context_manager(std::shared_ptr<ResourceContextManager> manager) {
    // Outlives the lock below, so the old manager is destroyed after the mutex is free and its
    // destructor may call resource_context_manager.
    std::shared_ptr<ResourceContextManager> previous;
    std::lock_guard<std::mutex> lock(g_manager_mutex);
    previous = std::move(g_manager);
    g_manager = std::move(manager);
}

std::shared_ptr<BaseResource> get_resource(const ResourceId& id) {
    // The local pointer keeps the manager alive for the whole get, even if another thread replaces
    // it meanwhile.
    std::shared_ptr<ResourceContextManager> manager = resource_context_manager();
    return manager ? manager->get(id) : nullptr;
}

namespace {
std::mutex g_reporter_mutex;
MissingResourceReporter g_reporter;

bool log_missing_resources() {
    // The environment is read once, at the first report; later changes have no effect. Only the
    // exact value "1" turns logging on.
    static const bool enabled = [] {
        const char* value = std::getenv("KX_LOG_MISSING_RESOURCES");
        return value && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}
} // namespace

void set_missing_resource_reporter(MissingResourceReporter reporter) {
    std::lock_guard<std::mutex> lock(g_reporter_mutex);
    g_reporter = std::move(reporter);
}

void report_missing_resource(const ResourceId& id) {
    if (log_missing_resources()) {
        std::fprintf(stderr, "missing resource: type %d \"%s\"\n", int(id.type), id.name.c_str());
    }
    MissingResourceReporter reporter;
    {
        std::lock_guard<std::mutex> lock(g_reporter_mutex);
        // Copied so that the call below runs unlocked and a reporter may install another one or
        // report a further resource.
        reporter = g_reporter;
    }
    if (reporter) reporter(id);
}

} // namespace resource_manager
} // namespace kx
