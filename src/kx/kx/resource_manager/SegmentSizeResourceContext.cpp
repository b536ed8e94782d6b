/*
 * Opens the stream of an id and fills a new SegmentSizeResource from it; without a stream the
 * result is empty.
 */
#include "kx/resource_manager/SegmentSizeResourceContext.h"

#include "kx/resource_manager/ResourceType.h"
#include "kx/resource_manager/SegmentSizeResource.h"

namespace kx {
namespace resource_manager {

SegmentSizeResourceContext::~SegmentSizeResourceContext() = default;

std::shared_ptr<BaseResource> SegmentSizeResourceContext::on_create_resource(const ResourceId& id) {
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    if (!stream) {
        return {};
    }
    auto resource = std::make_shared<SegmentSizeResource>(id.name);
    // The id passed on has type 2500 and device 0 whatever the request said, as in the resource's
    // constructor.
    load_from_stream(*resource, ResourceId(id.name, SegmentSize, 0), *stream);
    return resource;
}

} // namespace resource_manager
} // namespace kx
