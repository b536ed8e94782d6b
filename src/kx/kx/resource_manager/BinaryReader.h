#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <type_traits>

namespace kx {
namespace resource_manager {

// Raw bytes in the machine's (little-endian) order. Every read reports
// whether the stream delivered all the bytes asked for.
class BinaryReader {
public:
    explicit BinaryReader(std::istream& stream) : stream_(stream) {}

    std::istream& stream() const { return stream_; }

    bool read_bytes(void* target, size_t count) const {
        stream_.read(static_cast<char*>(target), static_cast<std::streamsize>(count));
        return static_cast<size_t>(stream_.gcount()) == count;
    }

    template <typename T>
    bool read(T& value) const {
        static_assert(std::is_trivially_copyable<T>::value, "raw reads need plain values");
        return read_bytes(&value, sizeof(T));
    }

private:
    std::istream& stream_;
};

} // namespace resource_manager
} // namespace kx
