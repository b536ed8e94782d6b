#pragma once

#include "kx/file_system_pc/ZipBuffer.h"

#include <istream>
#include <memory>

namespace kx {
namespace file_system_pc {
namespace zip {

// The input stream over one archive entry; it keeps its buffer alive.
class ZipInputStream : public std::istream {
public:
    explicit ZipInputStream(std::shared_ptr<ZipBuffer> buffer) : std::istream(buffer.get()), buffer_(buffer) {}

private:
    std::shared_ptr<ZipBuffer> buffer_;
};

} // namespace zip
} // namespace file_system_pc
} // namespace kx
