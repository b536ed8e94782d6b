#pragma once

#include "kx/file_system/stream_size.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace kx {
namespace resource_manager {

// The size a resource records for the stream it was loaded from or saved to.
inline uint32_t stream_length(std::istream& stream) { return file_system::stream_size(stream); }
inline uint32_t stream_length(std::wistream& stream) { return file_system::stream_size(stream); }
inline uint32_t stream_length(std::ostream& stream) { return file_system::stream_size(stream); }

} // namespace resource_manager
} // namespace kx
