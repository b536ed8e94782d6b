#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

namespace kx {
namespace file_system {

// Length of a seekable stream; its position is left where it was.
// A stream in a failed state has no known length: 0.
uint32_t stream_size(std::istream& stream);
uint32_t stream_size(std::wistream& stream);
uint32_t stream_size(std::ostream& stream);

inline uint32_t stream_size(const std::shared_ptr<std::istream>& stream) { return stream_size(*stream); }
inline uint32_t stream_size(const std::shared_ptr<std::wistream>& stream) { return stream_size(*stream); }
inline uint32_t stream_size(const std::shared_ptr<std::ostream>& stream) { return stream_size(*stream); }

} // namespace file_system
} // namespace kx
