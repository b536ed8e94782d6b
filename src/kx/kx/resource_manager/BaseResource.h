#pragma once

#include "kx/resource_manager/ResourceId.h"
#include "kx/system_tools/type_id.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace kx {
namespace resource_manager {

// Base of every resource. The size is the byte length of the stream the
// resource was last loaded from or saved to; whoever opens the stream sets it.
class BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    BaseResource() = default;
    virtual ~BaseResource();

    virtual int32_t type_id() const;
    virtual void load(std::istream& stream);
    virtual void save(std::ostream& stream);

    const ResourceId& id() const { return id_; }
    void set_id(const ResourceId& id) { id_ = id; }

    uint32_t size() const { return size_; }
    void set_size(uint32_t size) { size_ = size; }

private:
    ResourceId id_;
    uint32_t size_ = 0;
};

} // namespace resource_manager
} // namespace kx
