#pragma once

#include "kx/resource_manager/BaseResourceContext.h"

#include <memory>
#include <utility>

namespace kx {
namespace base_game {

// Creates resources of type R from their streams; one that the stream could
// not fill (R::readable() false) is not available and not cached.
template <typename R>
class ReadableResourceContext : public resource_manager::BaseResourceContext {
public:
    explicit ReadableResourceContext(std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager)
        : BaseResourceContext(std::move(stream_manager)) {}

    std::shared_ptr<resource_manager::BaseResource> on_create_resource(
        const resource_manager::ResourceId& id) override {
        std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
        if (!stream) return {};
        auto resource = std::make_shared<R>();
        load_from_stream(*resource, id, *stream);
        if (!resource->readable()) return {};
        return resource;
    }
};

} // namespace base_game
} // namespace kx
