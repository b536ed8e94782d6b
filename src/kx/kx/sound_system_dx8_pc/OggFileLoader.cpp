/*
 * Decodes Ogg Vorbis data through the vorbisfile library, which reads the stream by way of
 * callbacks. open must succeed before read or rewind do anything, and it fills in the format, data
 * size and length that the base class hands out. opened_ tells whether the decoder holds resources
 * that ov_clear must free, and it changes only under the decoding lock.
 */
#include "kx/sound_system_dx8_pc/OggFileLoader.h"

#include "kx/Exception.h"
#include "kx/sound_system_dx8_pc/detect_sound_format.h"
#include "kx/sound_system_dx8_pc/ogg_stream_callbacks.h"

#include <algorithm>
#include <climits>

namespace kx {
namespace sound_system_dx8_pc {

namespace {
// Consecutive decoder errors after which a read gives up with what it has.
constexpr int kMaxConsecutiveErrors = 32;
} // namespace

OggFileLoader::OggFileLoader(std::shared_ptr<std::istream> stream)
    : BaseLoader(std::move(stream)), decoder_(std::make_shared<OggVorbis_File>()) {}

OggFileLoader::~OggFileLoader() { close(); }

void OggFileLoader::open() {
    std::lock_guard<std::mutex> lock(ogg_decoding_mutex());
    // Opening again first frees the earlier decoder state. ov_clear is called directly because
    // close would lock the same mutex a second time.
    if (opened_) {
        ov_clear(decoder_.get());
        opened_ = false;
    }
    *decoder_ = OggVorbis_File{};
    if (ov_open_callbacks(stream_.get(), decoder_.get(), nullptr, 0, ogg_stream_callbacks()) != 0) {
        throw make_unreachable(__FILE__, __LINE__, "unknown sound stream format");
    }
    // Set before the checks below, so that when one of them raises, close or the destructor still
    // frees the decoder.
    opened_ = true;
    const vorbis_info* info = ov_info(decoder_.get(), 0);
    if (info == nullptr || info->channels <= 0 || info->rate <= 0) {
        throw make_unreachable(__FILE__, __LINE__, "unknown sound stream format");
    }
    // Every link is decoded under the first one's format: one that differs
    // would be labelled wrongly and cut the whole-file data.
    for (long link = 1; link < ov_streams(decoder_.get()); ++link) {
        const vorbis_info* other = ov_info(decoder_.get(), static_cast<int>(link));
        if (other == nullptr || other->channels != info->channels || other->rate != info->rate) {
            throw make_unreachable(__FILE__, __LINE__, "unknown sound stream format");
        }
    }
    // Opening a chain leaves the decoder past its first link; decoding starts
    // at the first sample instead.
    if (ov_streams(decoder_.get()) > 1 && ov_pcm_seek(decoder_.get(), 0) != 0) {
        throw make_unreachable(__FILE__, __LINE__, "unknown sound stream format");
    }
    const auto channels = static_cast<uint16_t>(info->channels);
    const auto rate = static_cast<uint32_t>(info->rate);
    format_.format_tag = platform::sound::kFormatPcm;
    format_.channels = channels;
    format_.samples_per_second = rate;
    // Two bytes per sample: 2 channels at 44100 Hz make 176400 bytes per second and a block_align
    // of 4.
    format_.average_bytes_per_second = uint32_t(channels) * rate * 2u;
    format_.block_align = static_cast<uint16_t>(channels * 2u);
    format_.bits_per_sample = 16;
    format_.extra_size = 0;
    // ov_pcm_total answers a negative error code when the length is not known, for instance on a
    // stream that cannot seek; that counts as 0 frames.
    const ogg_int64_t frames = std::max<ogg_int64_t>(ov_pcm_total(decoder_.get(), -1), 0);
    // A length past what 32 bits count is cut to whole frames rather than wrapped.
    const uint64_t bytes = uint64_t(frames) * format_.block_align;
    // With a block_align of 4 the largest size is 4294967295 - 3 = 4294967292 bytes, which is
    // still a whole number of frames.
    data_bytes_ = bytes <= UINT32_MAX ? static_cast<uint32_t>(bytes)
                                      : UINT32_MAX - UINT32_MAX % format_.block_align;
    length_ = format_.average_bytes_per_second == 0
                  ? 0.0f
                  : static_cast<float>(data_bytes_) / static_cast<float>(format_.average_bytes_per_second);
}

void OggFileLoader::close() {
    std::lock_guard<std::mutex> lock(ogg_decoding_mutex());
    // The flag makes repeated calls harmless, which the destructor relies on after an explicit
    // close.
    if (opened_) {
        ov_clear(decoder_.get());
        opened_ = false;
    }
}

uint32_t OggFileLoader::read(uint8_t* destination, uint32_t bytes) {
    std::lock_guard<std::mutex> lock(ogg_decoding_mutex());
    if (!opened_) {
        return 0;
    }
    uint32_t done = 0;
    int errors = 0;
    // ov_read may return fewer bytes than asked for, so the loop goes on until the request is met,
    // the data ends or errors pile up.
    while (done < bytes) {
        int section = 0;
        // ov_read takes its length as an int, so larger requests are split.
        const int wanted = static_cast<int>(std::min<uint32_t>(bytes - done, INT_MAX));
        // The arguments 0, 2 and 1 ask for little-endian, 16-bit, signed samples, matching the
        // format set by open.
        const long got = ov_read(decoder_.get(), reinterpret_cast<char*>(destination + done), wanted, 0, 2, 1, &section);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (++errors >= kMaxConsecutiveErrors) {
                break;
            }
            continue;
        }
        // Only errors in a row count towards the limit, so scattered gaps do not end a long read.
        errors = 0;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

void OggFileLoader::read_extra_format(std::vector<uint8_t>&) {}

void OggFileLoader::rewind() {
    std::lock_guard<std::mutex> lock(ogg_decoding_mutex());
    if (opened_) {
        ov_time_seek(decoder_.get(), 0.0);
    }
}

} // namespace sound_system_dx8_pc
} // namespace kx
