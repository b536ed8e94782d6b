/*
 * Decodes a whole sound into one vector through the loader, in steps of at most 1 MiB. Since
 * everything is in memory after load_data, next_block and rewind have nothing to do.
 */
#include "kx/sound_system_dx8_pc/MemoryBuffer.h"

#include <algorithm>

namespace kx {
namespace sound_system_dx8_pc {

namespace {
constexpr uint32_t kReadStep = 1u << 20;
constexpr uint32_t kMaxReserve = 16u << 20;
} // namespace

MemoryBuffer::MemoryBuffer(std::shared_ptr<std::istream> stream) : BaseBuffer(std::move(stream)) {}

void MemoryBuffer::load_data() {
    data_.clear();
    data_.reserve(std::min(data_bytes_, kMaxReserve));
    uint32_t total = 0;
    while (total < data_bytes_) {
        const uint32_t step = std::min(data_bytes_ - total, kReadStep);
        data_.resize(size_t(total) + step);
        const uint32_t got = loader_->read(data_.data() + total, step);
        total += got;
        if (got < step) {
            break;
        }
    }
    // The size becomes what was really decoded. It must be set before resize_data, which reads it
    // to trim the unused tail of a short last step.
    data_bytes_ = total;
    resize_data();
    block_bytes_ = read_bytes_ = total;
}

// Swapping with an empty vector gives the memory back; clear would keep the capacity.
void MemoryBuffer::release_data() { std::vector<uint8_t>().swap(data_); }

void MemoryBuffer::next_block() {}

void MemoryBuffer::rewind() {}

uint8_t* MemoryBuffer::data() { return data_.data(); }

void MemoryBuffer::resize_data() { data_.resize(data_bytes_); }

} // namespace sound_system_dx8_pc
} // namespace kx
