/*
 * Copies plain values byte for byte into a stream owned by the caller, which must outlive the
 * writer.
 */
#pragma once

#include <cstddef>
#include <ostream>
#include <type_traits>

namespace kx {
namespace resource_manager {

// Raw bytes in the machine's (little-endian) order.
class BinaryWriter {
public:
    explicit BinaryWriter(std::ostream& stream) : stream_(stream) {}

    std::ostream& stream() const { return stream_; }

    bool write_bytes(const void* source, size_t count) const {
        stream_.write(static_cast<const char*>(source), static_cast<std::streamsize>(count));
        // Tests the stream's state, not just this write: after one failure, later writes also
        // return false until the state is cleared.
        return static_cast<bool>(stream_);
    }

    template <typename T>
    bool write(const T& value) const {
        static_assert(std::is_trivially_copyable<T>::value, "raw writes need plain values");
        // A uint32_t of 1 becomes the bytes 01 00 00 00.
        return write_bytes(&value, sizeof(T));
    }

private:
    std::ostream& stream_;
};

} // namespace resource_manager
} // namespace kx
