#pragma once

#include "kx/resource_manager/BaseResource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace resource_manager {

// The expected byte total of a resource group: four bytes, little-endian.
class SegmentSizeResource : public BaseResource {
    KX_DECLARE_TYPE_ID();

public:
    explicit SegmentSizeResource(const std::string& name = std::string());
    ~SegmentSizeResource() override;

    int32_t type_id() const override;
    void load(std::istream& stream) override;
    void save(std::ostream& stream) override;

    uint32_t value() const { return value_; }
    void set_value(uint32_t value) { value_ = value; }

private:
    uint32_t value_ = 0;
};

// The segment size of that name (type 2500, device 0); empty when none.
std::shared_ptr<SegmentSizeResource> segment_size_resource(const std::string& name);

} // namespace resource_manager
} // namespace kx
