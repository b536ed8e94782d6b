/*
 * Builds sample data, wraps it in file bytes and measures what comes back after decoding. Samples
 * from tone pass through bytes_of into make_wave, or straight into make_ogg, and stream_of turns
 * the result into something a loader can read. amplitude_at closes the loop by checking that a
 * tone survived lossy coding, where comparing samples would fail. Everything is held in strings,
 * so a test can cut, join or patch a file before loading it.
 */
#pragma once

// Sound files written by the tests themselves: WAVE files in several chunk
// layouts and Ogg Vorbis files encoded on the spot, plus a tone detector.

#include "platform/sound/SoundTypes.h"

#include "../../../../platform/sound/sound_test_support.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sound_files {

inline platform::sound::WaveFormat pcm_format(uint16_t channels, uint32_t rate, uint16_t bits) {
    return sound_test::pcm(channels, rate, bits);
}

// Writes the low byte first, as RIFF files need, whatever the byte order of the machine: 0x1234
// becomes 34 12.
inline void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first, so 0x12345678 comes out as 78 56 34 12.
inline void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The defaults give the plain layout of fmt followed by data; each field changes one thing, so
// that a test can bend a single rule at a time.
struct WaveLayout {
    bool list_before_fmt = false;
    bool data_before_fmt = false;
    // The six fields written take 16 bytes. A smaller size cuts them off, so 14 loses the bits per
    // sample, and a larger one adds zero bytes.
    uint32_t fmt_size = 16;
    // Written in place of the real data size when not zero.
    uint32_t data_size_field = 0;
    bool omit_fmt = false;
    bool omit_data = false;
};

inline std::string make_wave(const platform::sound::WaveFormat& f, const std::vector<uint8_t>& data,
                             const WaveLayout& layout = {}) {
    std::string fmt;
    put16(fmt, f.format_tag);
    put16(fmt, f.channels);
    put32(fmt, f.samples_per_second);
    put32(fmt, f.average_bytes_per_second);
    put16(fmt, f.block_align);
    put16(fmt, f.bits_per_sample);
    fmt.resize(layout.fmt_size, '\0');
    std::string fmt_chunk = "fmt ";
    put32(fmt_chunk, layout.fmt_size);
    fmt_chunk += fmt;
    // RIFF chunks start on even offsets, so an odd chunk gets a padding byte that its size field
    // does not count.
    if (layout.fmt_size & 1) fmt_chunk.push_back('\0');
    std::string data_chunk = "data";
    // Only the size field is changed; the bytes that follow are still the real data, which is how
    // a chunk can claim more than the file holds.
    put32(data_chunk, layout.data_size_field != 0 ? layout.data_size_field : static_cast<uint32_t>(data.size()));
    data_chunk.append(reinterpret_cast<const char*>(data.data()), data.size());
    if (data.size() & 1) data_chunk.push_back('\0');
    std::string list_chunk = "LIST";
    // An odd size on purpose: a reader that skips 5 bytes and forgets the padding lands one byte
    // short of the next chunk.
    put32(list_chunk, 5);
    list_chunk += "INFOx";
    list_chunk.push_back('\0');

    std::string body = "WAVE";
    if (layout.list_before_fmt) body += list_chunk;
    if (layout.data_before_fmt && !layout.omit_data) body += data_chunk;
    if (!layout.omit_fmt) body += fmt_chunk;
    if (!layout.data_before_fmt && !layout.omit_data) body += data_chunk;
    std::string out = "RIFF";
    // The RIFF size counts the WAVE tag and the chunks but not the 8 bytes of tag and size before
    // them.
    put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

// Copies the samples in the machine's own byte order, which matches WAVE data on little-endian
// platforms. An empty vector may have a null data pointer, hence the check before memcpy.
inline std::vector<uint8_t> bytes_of(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    if (!bytes.empty()) std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Interleaved 16-bit sine of the given frequency on every channel.
inline std::vector<int16_t> tone(uint32_t rate, uint16_t channels, uint32_t frames, double frequency,
                                 double amplitude) {
    std::vector<int16_t> samples(size_t(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / rate);
        for (uint16_t c = 0; c < channels; ++c) samples[size_t(i) * channels + c] = static_cast<int16_t>(std::lround(v));
    }
    return samples;
}

// Encodes interleaved 16-bit samples as an Ogg Vorbis file.
inline std::string make_ogg(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples,
                            float quality = 0.6f, int serial = 7) {
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    // Settings the encoder rejects give an empty string instead of a file.
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    ogg_page page;
    // Flushing forces the three header packets out now, so that the audio starts on a fresh page
    // as the Vorbis format requires.
    while (ogg_stream_flush(&stream, &page) != 0) {
        out.append(reinterpret_cast<char*>(page.header), page.header_len);
        out.append(reinterpret_cast<char*>(page.body), page.body_len);
    }
    const size_t frames = samples.size() / channels;
    size_t done = 0;
    bool finished = false;
    while (!finished) {
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended, so it can mark the
            // last packet.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (uint16_t c = 0; c < channels; ++c) {
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        // One write can complete no block or several, so blocks are drained until none is ready,
        // then packets, then full pages.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    out.append(reinterpret_cast<char*>(page.header), page.header_len);
                    out.append(reinterpret_cast<char*>(page.body), page.body_len);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
        // Ends the loop after the end marker has been drained, even if no end page has come out
        // yet; the flush below then writes what is left.
        if (n == 0) finished = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) {
        out.append(reinterpret_cast<char*>(page.header), page.header_len);
        out.append(reinterpret_cast<char*>(page.body), page.body_len);
    }
    // Released in reverse order of setup, because the block refers to the encoder state and that
    // state refers to the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

inline std::shared_ptr<std::istream> stream_of(const std::string& bytes) {
    return std::make_shared<std::istringstream>(bytes, std::ios::binary);
}

// Amplitude (0..1 of full scale) of one frequency in one channel of interleaved
// 16-bit samples, over [first, first + frames).
inline double amplitude_at(const std::vector<int16_t>& samples, uint16_t channels, uint16_t channel, size_t first,
                           size_t frames, double frequency, uint32_t rate) {
    // Correlates the samples with a cosine and a sine, so the phase of the tone does not matter.
    // Over N frames of whole periods a sine of amplitude 0.5 sums to 0.5 * N / 2, and the factor 2
    // / N brings back 0.5. Over a broken period the result is only close. The caller keeps frames
    // above zero and the range inside the samples.
    double re = 0.0;
    double im = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double v = samples[(first + i) * channels + channel] / 32767.0;
        const double angle = 2.0 * M_PI * frequency * double(first + i) / rate;
        re += v * std::cos(angle);
        im += v * std::sin(angle);
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(frames);
}

} // namespace sound_files
