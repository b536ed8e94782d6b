#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

namespace kx {
namespace resource_manager {

// Length of a seekable stream, its position left where it was.
template <typename Stream>
uint32_t stream_length(Stream& stream) {
    if (stream.fail()) {
        return 0;
    }
    if constexpr (std::is_base_of<std::ios_base, Stream>::value &&
                  std::is_convertible<Stream*, std::basic_istream<typename Stream::char_type>*>::value) {
        const auto position = stream.tellg();
        stream.seekg(0, std::ios::end);
        const auto end = stream.tellg();
        stream.seekg(position, std::ios::beg);
        return end < 0 ? 0 : static_cast<uint32_t>(end);
    } else {
        const auto position = stream.tellp();
        stream.seekp(0, std::ios::end);
        const auto end = stream.tellp();
        stream.seekp(position, std::ios::beg);
        return end < 0 ? 0 : static_cast<uint32_t>(end);
    }
}

} // namespace resource_manager
} // namespace kx
