#pragma once

#include "kx/graphics/native_state_tables.h"
#include "platform/soft_device/Types.h"

#include <cstdint>

namespace kx {
namespace graphics_dx {

// The elements [first, first + count) of a native buffer, or null when they lie
// outside it or the native lock fails.
template <typename NativeBuffer>
void* lock_elements(NativeBuffer& native, uint32_t first, uint32_t count, uint32_t element_size, uint32_t flags) {
    const uint64_t offset = uint64_t{first} * element_size;
    const uint64_t size = uint64_t{count} * element_size;
    if (count == 0 || offset + size > native.length()) return nullptr;
    void* data = nullptr;
    if (platform::soft_device::failed(native.lock(static_cast<uint32_t>(offset), static_cast<uint32_t>(size), data,
                                                  graphics::native_lock_flags(flags)))) {
        return nullptr;
    }
    return data;
}

} // namespace graphics_dx
} // namespace kx
