#include "kx/sound_system_dx8_pc/StreamedBuffer.h"

#include "kx/Exception.h"

#include <algorithm>

namespace kx {
namespace sound_system_dx8_pc {

namespace {
// Far above three quarters of a second of any format the output accepts.
constexpr uint64_t kMaxChunkBytes = 64u << 20;
} // namespace

StreamedBuffer::StreamedBuffer(std::shared_ptr<std::istream> stream) : BaseBuffer(std::move(stream)) {}

void StreamedBuffer::load_data() {
    if (format_.format_tag != platform::sound::kFormatPcm) {
        KX_THROW_UNREACHABLE("unknown sound stream format");
    }
    // Three quarters of a second in whole frames.
    const uint64_t c = uint64_t(format_.samples_per_second) * format_.block_align * 3 / kChunkCount;
    const uint64_t chunk = format_.block_align == 0 ? 0 : c - c % format_.block_align;
    if (chunk == 0 || chunk > kMaxChunkBytes) {
        KX_THROW_UNREACHABLE("unknown sound stream format");
    }
    chunk_bytes_ = static_cast<uint32_t>(chunk);
    // A block never holds more than the whole sound: a short file claiming a
    // huge frame rate costs no more memory than its data.
    const uint32_t block_bytes = std::max<uint32_t>(1, std::min(chunk_bytes_, data_bytes_));
    for (std::vector<uint8_t>& block : blocks_) {
        block.assign(block_bytes, 0);
    }
    next_block();
}

void StreamedBuffer::release_data() {}

void StreamedBuffer::next_block() {
    if (read_bytes_ >= data_bytes_) {
        return;
    }
    current_block_ = static_cast<uint8_t>((current_block_ + 1) % 3);
    const uint32_t count = std::min(chunk_bytes_, data_bytes_ - read_bytes_);
    const uint32_t got = loader_->read(blocks_[current_block_].data(), count);
    read_bytes_ += got;
    block_bytes_ = got;
}

void StreamedBuffer::rewind() {
    if (loader_) {
        loader_->rewind();
    }
    read_bytes_ = 0;
    block_bytes_ = 0;
    current_block_ = 0;
}

uint8_t* StreamedBuffer::data() { return blocks_[current_block_].data(); }

void StreamedBuffer::resize_data() {}

} // namespace sound_system_dx8_pc
} // namespace kx
