/*
 * Chooses a Wave or Ogg loader from the stream's content, takes the format details from it and
 * then has load_data fetch the sound. prepare must succeed before restart_block, which needs the
 * loader and the byte count it sets.
 */
#include "kx/sound_system_dx8_pc/BaseBuffer.h"

#include "kx/Exception.h"
#include "kx/sound_system_dx8_pc/OggFileLoader.h"
#include "kx/sound_system_dx8_pc/WaveFileLoader.h"
#include "kx/sound_system_dx8_pc/detect_sound_format.h"

#include <algorithm>

namespace kx {
namespace sound_system_dx8_pc {

BaseBuffer::BaseBuffer(std::shared_ptr<std::istream> stream) : stream_(std::move(stream)) {}

BaseBuffer::~BaseBuffer() = default;

void BaseBuffer::prepare() {
    if (!stream_) {
        KX_THROW_UNREACHABLE("unknown sound stream format");
    }
    switch (detect_sound_format(*stream_)) {
    case SoundFormat::Wave:
        loader_ = std::make_shared<WaveFileLoader>(stream_);
        break;
    case SoundFormat::OggVorbis:
        loader_ = std::make_shared<OggFileLoader>(stream_);
        break;
    case SoundFormat::Unknown:
        KX_THROW_UNREACHABLE("unknown sound stream format");
    }
    // Drops an end-of-file or fail flag left by the detection, because seekg does not move a
    // failed stream.
    stream_->clear();
    if (stream_->good()) {
        stream_->seekg(0, std::ios::beg);
    }
    loader_->open();
    extra_format_bytes_ = loader_->extra_format_bytes();
    if (extra_format_bytes_ != 0) {
        extra_format_.resize(extra_format_bytes_);
        loader_->read_extra_format(extra_format_);
    }
    data_start_ = stream_->tellg();
    data_bytes_ = loader_->data_bytes();
    format_ = loader_->format();
    // Comes last, when the loader, format, data start and size are all set.
    load_data();
}

void BaseBuffer::restart_block(uint32_t bytes) {
    loader_->rewind();
    // Never asks for more than the sound holds: 8000 bytes wanted from a 5000-byte sound become
    // 5000.
    const uint32_t wanted = std::min(bytes, data_bytes_);
    read_bytes_ = block_bytes_ = loader_->read(data(), wanted);
}

} // namespace sound_system_dx8_pc
} // namespace kx
