#pragma once

#include "kx/resource_manager/BaseResource.h"
#include "kx/resource_manager/BaseResourceContext.h"
#include "kx/resource_manager/BaseResourceStreamManager.h"
#include "kx/resource_manager/ResourceGroup.h"
#include "kx/resource_manager/ResourceId.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kx {
namespace resource_manager {

// Maps type ids to their contexts and records resource groups. The UI thread
// and a screen loader thread use it at once, so the tables are locked; no
// table lock is held while a resource loads or a progress callback runs.
// Progress callbacks run on the thread that loaded the resource, one at a time.
class ResourceContextManager {
public:
    explicit ResourceContextManager(std::shared_ptr<BaseResourceStreamManager> stream_manager);
    virtual ~ResourceContextManager();

    ResourceContextManager(const ResourceContextManager&) = delete;
    ResourceContextManager& operator=(const ResourceContextManager&) = delete;

    // Registers (or replaces) the context of a type; one context may serve several.
    void set_context(int32_t type, std::shared_ptr<BaseResourceContext> context);

    std::shared_ptr<BaseResource> get(const ResourceId& id);
    std::shared_ptr<BaseResourceContext> context_for(const ResourceId& id) const;
    std::shared_ptr<BaseResourceContext> context_for_type(int32_t type) const;
    std::wstring resource_url(const ResourceId& id) const;
    std::wstring resource_path(const ResourceId& id) const;
    void unload(const ResourceId& id);

    // Opens a group on top of the open ones. The returned handle closes exactly
    // that group through close_group, whichever thread opened groups since.
    std::shared_ptr<const ResourceGroup> push_group(const std::string& name, ResourceProgressCallback progress);
    // Closes the most recently opened group; nothing when none is open.
    void pop_group();
    void close_group(const std::shared_ptr<const ResourceGroup>& group);
    void unload_group(const std::string& name);

    // Copies of the group lists, oldest first.
    std::vector<ResourceGroup> open_groups() const;
    std::vector<ResourceGroup> closed_groups() const;

    const std::shared_ptr<BaseResourceStreamManager>& stream_manager() const { return stream_manager_; }

private:
    void count_new_resource(const ResourceId& id, uint32_t size);

    std::shared_ptr<BaseResourceStreamManager> stream_manager_;
    mutable std::mutex contexts_mutex_;
    std::map<int32_t, std::shared_ptr<BaseResourceContext>> contexts_;
    mutable std::mutex groups_mutex_;
    std::recursive_mutex progress_mutex_;
    std::vector<std::shared_ptr<ResourceGroup>> open_groups_;
    std::vector<std::shared_ptr<ResourceGroup>> closed_groups_;
};

// The process-wide manager that the start-up sets; empty before.
std::shared_ptr<ResourceContextManager> resource_context_manager();
void set_resource_context_manager(std::shared_ptr<ResourceContextManager> manager);

// get on the process-wide manager; empty when there is none.
std::shared_ptr<BaseResource> get_resource(const ResourceId& id);

// Every look-up that finds nothing (an empty result of get, or a file another
// reader could not use) is told to the process-wide reporter, which tests and
// the headless walk set; with KX_LOG_MISSING_RESOURCES=1 it is also printed
// on standard error. The reporter may be called on any thread.
using MissingResourceReporter = std::function<void(const ResourceId& id)>;
void set_missing_resource_reporter(MissingResourceReporter reporter);
void report_missing_resource(const ResourceId& id);

} // namespace resource_manager
} // namespace kx
