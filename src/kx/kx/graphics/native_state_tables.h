#pragma once

#include "kx/graphics/graphics_types.h"

#include <array>
#include <cstdint>

namespace kx {
namespace graphics {

// The mapping tables of the Direct3D devices, 256 entries each, built on
// first use; every entry not mapped holds kUnmapped.
constexpr uint32_t kUnmapped = 0xFFFFFFFF;
using NativeTable = std::array<uint32_t, 256>;

const NativeTable& dx9_render_state_table();
const NativeTable& dx8_render_state_table();
// The same native values on both devices.
const NativeTable& render_state_value_table();
// Direct3D 9: indices 0-6 hold sampler-state numbers, 7-14 texture-stage-state numbers.
const NativeTable& dx9_sampler_state_table();
// Direct3D 8: texture-stage-state numbers for every index.
const NativeTable& dx8_sampler_state_table();
const NativeTable& sampler_state_value_table();

// The native lock flags of a LockFlags bit set.
uint32_t native_lock_flags(uint32_t flags);

} // namespace graphics
} // namespace kx
