#pragma once

#include "kx/resource_manager/BaseResource.h"
#include "kx/resource_manager/BaseResourceStreamManager.h"
#include "kx/resource_manager/ResourceId.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kx {
namespace resource_manager {

// The cache of one or more resource types. The UI thread and a screen loader
// thread use a context at once: the cache is locked, but never while a
// resource loads (a load may ask for other resources). When two threads create
// the same resource, the first one stored wins and both get it.
class BaseResourceContext {
public:
    explicit BaseResourceContext(std::shared_ptr<BaseResourceStreamManager> stream_manager);
    virtual ~BaseResourceContext();

    BaseResourceContext(const BaseResourceContext&) = delete;
    BaseResourceContext& operator=(const BaseResourceContext&) = delete;

    // An empty result means the resource is not available.
    virtual std::shared_ptr<BaseResource> on_create_resource(const ResourceId& id) = 0;
    virtual std::shared_ptr<BaseResource> get(const ResourceId& id);
    virtual void store(const std::shared_ptr<BaseResource>& resource);
    virtual void reload_all();
    virtual void remove_device_resources(uint8_t device);
    virtual bool contains(const ResourceId& id) const;
    // False for a context whose empty result is its normal answer (it reports
    // a missing file itself); the manager then does not report the look-up.
    virtual bool empty_result_means_missing() const { return true; }

    void erase(const ResourceId& id);
    std::wstring stream_url(const ResourceId& id) const;
    // The URL without its scheme and "://".
    std::wstring stream_path(const ResourceId& id) const;

    const std::shared_ptr<BaseResourceStreamManager>& stream_manager() const { return stream_manager_; }

protected:
    // The usual creation: open the id's input stream, make R, give it the id
    // and the stream's length, let it load itself. Empty when nothing opens.
    template <typename R>
    std::shared_ptr<BaseResource> create_from_stream(const ResourceId& id) {
        std::shared_ptr<std::istream> stream = stream_manager_->open_input_stream(id);
        if (!stream) {
            return {};
        }
        auto resource = std::make_shared<R>();
        load_from_stream(*resource, id, *stream);
        return resource;
    }

    static void load_from_stream(BaseResource& resource, const ResourceId& id, std::istream& stream);

private:
    std::shared_ptr<BaseResourceStreamManager> stream_manager_;
    mutable std::mutex mutex_;
    std::map<ResourceId, std::shared_ptr<BaseResource>> cache_;
};

namespace detail {

// Lets the context manager learn whether the get it is making stored a new
// cache entry on this thread, so that a resource two threads race for is
// counted in the open groups once.
class CacheInsertionWatch {
public:
    explicit CacheInsertionWatch(const ResourceId& id);
    ~CacheInsertionWatch();
    CacheInsertionWatch(const CacheInsertionWatch&) = delete;
    CacheInsertionWatch& operator=(const CacheInsertionWatch&) = delete;

    bool reported() const { return reported_; }
    bool inserted() const { return inserted_; }

    // Called by the cache for the id it has just looked up or stored.
    static void report(const ResourceId& id, bool inserted);

private:
    const ResourceId& id_;
    CacheInsertionWatch* previous_;
    bool reported_ = false;
    bool inserted_ = false;
};

} // namespace detail

} // namespace resource_manager
} // namespace kx
