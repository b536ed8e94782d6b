/*
 * Adapts the stream-based load and save to a binary reader and writer that live for one call, with
 * default hooks that transfer nothing.
 */
#include "kx/resource_manager/BaseBinaryResource.h"

namespace kx {
namespace resource_manager {

BaseBinaryResource::~BaseBinaryResource() = default;

void BaseBinaryResource::load(std::istream& stream) {
    BinaryReader reader(stream);
    read_binary(reader);
}

void BaseBinaryResource::save(std::ostream& stream) {
    BinaryWriter writer(stream);
    write_binary(writer);
}

void BaseBinaryResource::read_binary(BinaryReader&) {}

void BaseBinaryResource::write_binary(BinaryWriter&) {}

} // namespace resource_manager
} // namespace kx
