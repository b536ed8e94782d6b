/*
 * Creates resources on demand, keeps them in a locked map, and writes or reloads them through the
 * stream manager. A get looks in the map, creates the resource without the lock on a miss, then
 * locks again to insert it. Both outcomes are reported to the calling thread's innermost watch,
 * which tells the context manager whether the entry is new. Loading, saving and reloading run
 * unlocked, because the mutex is not recursive and a load may call get on the same context.
 */
#include "kx/resource_manager/BaseResourceContext.h"

#include "kx/file_system/paths.h"
#include "kx/resource_manager/stream_length.h"

#include <utility>
#include <vector>

namespace kx {
namespace resource_manager {

namespace detail {

namespace {
// Per thread, so two threads racing for one id each learn their own outcome.
thread_local CacheInsertionWatch* t_current_watch = nullptr;
} // namespace

// Watches nest as a stack when one load asks for another resource. The id is held by reference and
// must outlive the watch.
CacheInsertionWatch::CacheInsertionWatch(const ResourceId& id) : id_(id), previous_(t_current_watch) {
    t_current_watch = this;
}

CacheInsertionWatch::~CacheInsertionWatch() { t_current_watch = previous_; }

void CacheInsertionWatch::report(const ResourceId& id, bool inserted) {
    CacheInsertionWatch* watch = t_current_watch;
    // Only the first report for the watched id counts; reports for other ids fetched during the
    // load are ignored.
    if (watch != nullptr && !watch->reported_ && watch->id_ == id) {
        watch->reported_ = true;
        watch->inserted_ = inserted;
    }
}

} // namespace detail

BaseResourceContext::BaseResourceContext(std::shared_ptr<BaseResourceStreamManager> stream_manager)
    : stream_manager_(std::move(stream_manager)) {}

BaseResourceContext::~BaseResourceContext() = default;

std::shared_ptr<BaseResource> BaseResourceContext::get(const ResourceId& id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = cache_.find(id);
        if (found != cache_.end()) {
            detail::CacheInsertionWatch::report(id, false);
            return found->second;
        }
    }
    std::shared_ptr<BaseResource> created = on_create_resource(id);
    if (!created) {
        return created;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // emplace keeps an existing entry. If another thread stored the id meanwhile, this copy is
    // dropped, false is reported, and the caller gets the other thread's object.
    auto placed = cache_.emplace(id, created);
    detail::CacheInsertionWatch::report(id, placed.second);
    return placed.first->second;
}

void BaseResourceContext::store(const std::shared_ptr<BaseResource>& resource) {
    if (!resource) {
        return;
    }
    const ResourceId id = resource->id();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Unlike get, this replaces an existing entry. It also happens before the file is opened,
        // so the resource stays cached even when no output stream is available.
        cache_[id] = resource;
    }
    std::shared_ptr<std::ostream> stream = stream_manager_->open_output_stream(id);
    if (!stream) {
        return;
    }
    resource->save(*stream);
    stream->flush();
    resource->set_size(stream_length(*stream));
}

void BaseResourceContext::reload_all() {
    std::vector<std::pair<ResourceId, std::shared_ptr<BaseResource>>> entries;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The copied pointers keep entries alive if another thread erases them during the reload.
        // Entries added later are not reloaded.
        entries.assign(cache_.begin(), cache_.end());
    }
    for (auto& entry : entries) {
        std::shared_ptr<std::istream> stream = stream_manager_->open_input_stream(entry.first);
        if (!stream) {
            continue;
        }
        // Id and size are already in place when load runs. A resource whose stream does not open
        // keeps its present content and size.
        entry.second->set_size(stream_length(*stream));
        entry.second->load(*stream);
    }
}

void BaseResourceContext::remove_device_resources(uint8_t device) {
    // Released outside the lock: a resource's destructor may reach back into a context.
    std::vector<std::shared_ptr<BaseResource>> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->first.device == device) {
            dropped.push_back(std::move(it->second));
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

bool BaseResourceContext::contains(const ResourceId& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cache_.count(id) != 0;
}

void BaseResourceContext::erase(const ResourceId& id) {
    // Declared before the lock so that it is destroyed after the mutex is released; a destructor
    // that calls back into this context would otherwise deadlock.
    std::shared_ptr<BaseResource> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = cache_.find(id);
    if (found != cache_.end()) {
        dropped = std::move(found->second);
        cache_.erase(found);
    }
}

std::wstring BaseResourceContext::stream_url(const ResourceId& id) const { return stream_manager_->url(id); }

std::wstring BaseResourceContext::stream_path(const ResourceId& id) const {
    return file_system::url_path(stream_url(id));
}

void BaseResourceContext::load_from_stream(BaseResource& resource, const ResourceId& id, std::istream& stream) {
    resource.set_id(id);
    resource.set_size(stream_length(stream));
    resource.load(stream);
}

} // namespace resource_manager
} // namespace kx
