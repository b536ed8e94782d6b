/*
 * Reads and writes one 32-bit number as four bytes, and finds such a resource by name through the
 * process-wide manager. The bytes are put together with shifts, so the result does not depend on
 * the machine's byte order.
 */
#include "kx/resource_manager/SegmentSizeResource.h"

#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace resource_manager {

KX_DEFINE_TYPE_ID(SegmentSizeResource);

SegmentSizeResource::SegmentSizeResource(const std::string& name) { set_id(ResourceId(name, SegmentSize, 0)); }

SegmentSizeResource::~SegmentSizeResource() = default;

int32_t SegmentSizeResource::type_id() const { return s_type_id; }

void SegmentSizeResource::load(std::istream& stream) {
    unsigned char bytes[4] = {};
    stream.read(reinterpret_cast<char*>(bytes), sizeof(bytes));
    // A stream with fewer than four bytes leaves value_ as it was, 0 in a new object, and raises
    // no error.
    if (stream.gcount() != static_cast<std::streamsize>(sizeof(bytes))) {
        return;
    }
    // The bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
    value_ = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
             (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void SegmentSizeResource::save(std::ostream& stream) {
    const char bytes[4] = {static_cast<char>(value_ & 0xFF), static_cast<char>((value_ >> 8) & 0xFF),
                           static_cast<char>((value_ >> 16) & 0xFF), static_cast<char>((value_ >> 24) & 0xFF)};
    stream.write(bytes, sizeof(bytes));
}

std::shared_ptr<SegmentSizeResource> segment_size_resource(const std::string& name) {
    // The cast is unchecked: it relies on the context set for type 2500 making SegmentSizeResource
    // objects. An empty result stays empty.
    return std::static_pointer_cast<SegmentSizeResource>(get_resource(ResourceId(name, SegmentSize, 0)));
}

} // namespace resource_manager
} // namespace kx
