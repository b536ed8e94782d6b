/*
 * Exercises the path from raw bytes to decoded sound data: telling the format, opening a WAVE or
 * Ogg loader, then holding the result whole in a MemoryBuffer or chunk by chunk in a
 * StreamedBuffer. Most files are generated in memory, and damaged ones must all end in the same
 * unknown-format error. The program's operator new is replaced here so that one test can see how
 * large a block a misleading header makes the code reserve. Both buffer kinds need prepare before
 * their format or data is asked for.
 */
#include "kx/Exception.h"
#include "kx/sound_system_dx8_pc/MemoryBuffer.h"
#include "kx/sound_system_dx8_pc/OggFileLoader.h"
#include "kx/sound_system_dx8_pc/StreamedBuffer.h"
#include "kx/sound_system_dx8_pc/WaveFileLoader.h"
#include "kx/sound_system_dx8_pc/detect_sound_format.h"

#include "../sound_system/support/sound_files.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>

using namespace kx::sound_system_dx8_pc;
using namespace sound_files;
using kx_test::error_text;

namespace {

// The largest single allocation of this program while counting is on: what a
// file makes the loaders reserve.
std::atomic<bool> g_counting{false};
// Reset by the test before counting starts; the value stays readable after counting stops.
std::atomic<size_t> g_largest{0};

} // namespace

// Replaces the allocator for the whole program, so it must behave as the standard one does: a
// distinct block even for zero bytes, and bad_alloc on failure. The measuring allocates nothing
// itself, which would otherwise call back into this function.
void* operator new(size_t bytes) {
    if (g_counting.load()) {
        size_t seen = g_largest.load();
        // A failed exchange reloads seen with the current maximum, so the loop ends either when
        // this size is stored or when another thread has recorded one at least as large.
        while (bytes > seen && !g_largest.compare_exchange_weak(seen, bytes)) {
        }
    }
    if (void* p = std::malloc(bytes != 0 ? bytes : 1)) return p;
    throw std::bad_alloc();
}
// g++ pairs the replaced new with its built-in meaning when it inlines these
// and warns of a mismatch that is not there: both sides are malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
// The sized form must be replaced too, so that every block from the malloc above goes back through
// free.
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// The values climb by 7 and wrap: sample 4681 is 32767 and the next is -32762. As 7 is odd, no
// value comes back within 65536 samples, so data read from a wrong offset shows up.
std::vector<uint8_t> ramp_bytes(size_t samples) {
    std::vector<int16_t> v(samples);
    for (size_t i = 0; i < samples; ++i) v[i] = static_cast<int16_t>(i * 7);
    return bytes_of(v);
}

TEST(SoundFormatDetection, OggFirstThenRiffWaveElseUnknown) {
    const std::string wave = make_wave(pcm_format(1, 8000, 16), ramp_bytes(100));
    WaveLayout list_first;
    list_first.list_before_fmt = true;
    // Offset 8 holds the form type, after the RIFF tag and the size. Only that changes, so the
    // chunks stay valid and the form type alone must decide.
    std::string xwma = wave;
    xwma.replace(8, 4, "XWMA");
    const struct {
        const char* name;
        std::string bytes;
        SoundFormat expected;
    } cases[] = {
        {"ogg", make_ogg(1, 8000, tone(8000, 1, 4000, 440, 0.5)), SoundFormat::OggVorbis},
        {"canonical wave", wave, SoundFormat::Wave},
        {"wave with a chunk before fmt", make_wave(pcm_format(1, 8000, 16), ramp_bytes(100), list_first),
         SoundFormat::Wave},
        {"xwma", xwma, SoundFormat::Unknown},
        {"empty", "", SoundFormat::Unknown},
        {"text", "just some words that are not a sound file at all", SoundFormat::Unknown},
        {"short riff", "RIFF\x04", SoundFormat::Unknown},
        {"riff header alone", std::string("RIFF\x04\0\0\0WAVE", 12), SoundFormat::Unknown},
        {"riff wave without fmt", std::string("RIFF\x14\0\0\0WAVE" "data\x04\0\0\0" "abcd", 24),
         SoundFormat::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream stream(c.bytes, std::ios::binary);
        EXPECT_EQ(detect_sound_format(stream), c.expected);
        // The loader reads the same stream next, so detection has to rewind it. tellg gives -1 on
        // a failed stream, so this also shows that short or empty input leaves no error state
        // behind.
        EXPECT_EQ(stream.tellg(), 0) << "left at its start";
    }
}

// The data is 301 samples, or 602 bytes, and a second takes 44100 bytes, which gives the expected
// length. Each layout must lead to the same format and the same bytes.
TEST(WaveFileLoader, FindsItsChunksWhereverTheyLie) {
    const std::vector<uint8_t> data = ramp_bytes(301);
    const platform::sound::WaveFormat format = pcm_format(1, 22050, 16);
    WaveLayout canonical, list_first, data_first, long_fmt;
    list_first.list_before_fmt = true;
    data_first.data_before_fmt = true;
    // With data ahead of fmt, the loader has to remember where the data lies, go on to find the
    // format and then come back.
    data_first.list_before_fmt = true;
    // 19 is odd, so both the extra bytes and the padding byte must be skipped to reach the data
    // chunk.
    long_fmt.fmt_size = 19;
    for (const WaveLayout& layout : {canonical, list_first, data_first, long_fmt}) {
        SCOPED_TRACE(testing::Message() << layout.list_before_fmt << layout.data_before_fmt << layout.fmt_size);
        auto stream = stream_of(make_wave(format, data, layout));
        WaveFileLoader loader(stream);
        loader.open();
        EXPECT_EQ(loader.format().channels, 1);
        EXPECT_EQ(loader.format().samples_per_second, 22050u);
        EXPECT_EQ(loader.format().block_align, 2);
        EXPECT_EQ(loader.data_bytes(), data.size());
        EXPECT_FLOAT_EQ(loader.length(), 602.0f / 44100.0f);
        // After open the stream already stands at the data, so the first read needs no rewind.
        EXPECT_EQ(stream->tellg(), loader.data_start());
        // Asks for 50 bytes more than there are; the 0xEE filler shows whether anything was
        // written beyond the data.
        std::vector<uint8_t> read(data.size() + 50, 0xEE);
        // Never past the data chunk, whatever follows it.
        EXPECT_EQ(loader.read(read.data(), static_cast<uint32_t>(read.size())), data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), read.begin()));
        EXPECT_EQ(read[data.size()], 0xEE);
        loader.rewind();
        uint8_t first[4];
        EXPECT_EQ(loader.read(first, 4), 4u);
        EXPECT_TRUE(std::equal(first, first + 4, data.begin()));
    }
}

// Damage of any kind gives one and the same error text, so callers cannot tell the cases apart by
// message.
TEST(WaveFileLoader, RefusesDamagedHeadersAsAnUnknownFormat) {
    const std::vector<uint8_t> data = ramp_bytes(64);
    WaveLayout no_fmt, no_data, huge_data, short_fmt;
    no_fmt.omit_fmt = true;
    no_data.omit_data = true;
    // The field claims nearly 2 GB while 128 bytes follow, so the size has to be checked against
    // the stream before it is believed.
    huge_data.data_size_field = 0x7FFFFFF0;
    short_fmt.fmt_size = 14;
    platform::sound::WaveFormat no_rate = pcm_format(1, 8000, 16);
    // The byte rate and the frame size serve as divisors for lengths and whole frames, so zero in
    // either has to be turned down at load time.
    no_rate.average_bytes_per_second = 0;
    platform::sound::WaveFormat no_align = pcm_format(1, 8000, 16);
    no_align.block_align = 0;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no fmt chunk", make_wave(pcm_format(1, 8000, 16), data, no_fmt)},
        {"no data chunk", make_wave(pcm_format(1, 8000, 16), data, no_data)},
        {"data size beyond the stream", make_wave(pcm_format(1, 8000, 16), data, huge_data)},
        {"fmt chunk too short", make_wave(pcm_format(1, 8000, 16), data, short_fmt)},
        {"zero byte rate", make_wave(no_rate, data)},
        {"zero frame size", make_wave(no_align, data)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBuffer buffer(stream_of(c.bytes));
        EXPECT_EQ(error_text([&] { buffer.prepare(); }), "unknown sound stream format");
    }
    MemoryBuffer unknown(stream_of("not a sound"));
    EXPECT_EQ(error_text([&] { unknown.prepare(); }), "unknown sound stream format");
}

// The format is made up by the loader, since Ogg Vorbis carries no WAVE header: two channels of 16
// bits give 4-byte frames and 22050 * 4 bytes a second.
TEST(OggFileLoader, DecodesSixteenBitFramesAndCountsThem) {
    const std::vector<int16_t> source = tone(22050, 2, 22050, 1000.0, 0.5);
    MemoryBuffer buffer(stream_of(make_ogg(2, 22050, source)));
    buffer.prepare();
    const auto& f = buffer.format();
    EXPECT_EQ(f.format_tag, 1);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.samples_per_second, 22050u);
    EXPECT_EQ(f.average_bytes_per_second, 22050u * 4);
    EXPECT_EQ(f.block_align, 4);
    EXPECT_EQ(f.bits_per_sample, 16);
    EXPECT_EQ(buffer.data_bytes(), 22050u * 4);
    EXPECT_NEAR(buffer.length(), 1.0f, 1e-6);
    std::vector<int16_t> decoded(buffer.data_bytes() / 2);
    std::memcpy(decoded.data(), buffer.data(), buffer.data_bytes());
    // The window of 8820 frames holds exactly 400 periods of 1000 Hz, so the measure has no
    // remainder, and the tolerance leaves room for lossy coding. Channel 1 is read to catch
    // swapped or lost interleaving.
    EXPECT_NEAR(amplitude_at(decoded, 2, 1, 4410, 8820, 1000.0, 22050), 0.5, 0.02);
}

TEST(OggFileLoader, ChainedLinksMustShareChannelsAndRate) {
    // Each link of a chain is a whole stream of its own, one after the other.
    auto link = [](uint16_t channels, uint32_t rate, int serial) {
        // A quarter second per link, 2000 frames at 8000 Hz. Each link gets its own serial number,
        // since that is what tells the streams of a chain apart.
        return make_ogg(channels, rate, tone(rate, channels, rate / 4, 440.0, 0.5), 0.6f, serial);
    };
    MemoryBuffer same(stream_of(link(1, 8000, 1) + link(1, 8000, 2)));
    same.prepare();
    EXPECT_EQ(same.format().channels, 1);
    // Both links count towards the size: 2 links of 2000 frames at 2 bytes make 8000 bytes.
    EXPECT_EQ(same.data_bytes(), 2u * 2000 * 2);

    // One output buffer has a single format, so a chain that changes it is refused as a whole. The
    // third case matches for two links first, so checking just the opening pair would not be
    // enough.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"channels change", link(1, 8000, 1) + link(2, 8000, 2)},
        {"rate changes", link(2, 8000, 1) + link(2, 11025, 2)},
        {"third link differs", link(1, 8000, 1) + link(1, 8000, 2) + link(1, 22050, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBuffer buffer(stream_of(c.bytes));
        EXPECT_EQ(error_text([&] { buffer.prepare(); }), "unknown sound stream format");
    }
}

// Either result is accepted, as it depends on where the cut falls. If the file loads, it may not
// claim more than the 44100 frames of 2 bytes that went in.
TEST(OggFileLoader, ACutOffFileIsRefusedOrGivesLessThanTheWhole) {
    const std::string ogg = make_ogg(1, 22050, tone(22050, 1, 44100, 500.0, 0.5));
    for (size_t kept : {ogg.size() / 3, ogg.size() * 2 / 3, ogg.size() - 1}) {
        SCOPED_TRACE(kept);
        MemoryBuffer buffer(stream_of(ogg.substr(0, kept)));
        const std::string error = error_text([&] { buffer.prepare(); });
        if (error.empty()) {
            EXPECT_LE(buffer.data_bytes(), 88200u);
        } else {
            EXPECT_EQ(error, "unknown sound stream format");
        }
    }
}

// Three quarters of the byte rate, rounded down to whole frames: 22050 Hz mono 16-bit gives 33075,
// which 2-byte frames bring down to 33074. 11025 bytes a second give 8268.75, cut to 8268.
TEST(StreamedBuffer, ChunksAreThreeQuartersOfASecondInWholeFrames) {
    const struct {
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        uint32_t chunk;
    } cases[] = {
        {1, 22050, 16, 33074}, {2, 44100, 16, 132300}, {1, 11025, 8, 8268}, {2, 44100, 8, 66150}, {4, 48000, 16, 288000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "x" << c.rate << "x" << c.bits);
        const platform::sound::WaveFormat format = pcm_format(c.channels, c.rate, c.bits);
        // Ten frames are far less than a chunk, which shows that the chunk size follows from the
        // format and not from the amount of data.
        StreamedBuffer buffer(stream_of(make_wave(format, std::vector<uint8_t>(format.block_align * 10, 1))));
        buffer.prepare();
        EXPECT_EQ(buffer.chunk_bytes(), c.chunk);
        EXPECT_EQ(buffer.chunk_bytes() % format.block_align, 0u);
    }
    platform::sound::WaveFormat floating = pcm_format(1, 44100, 16);
    // Only the tag differs from 16-bit PCM. The streamed buffer refuses it, while the memory
    // buffer leaves the decision to whoever uses the format.
    floating.format_tag = 3;
    StreamedBuffer streamed(stream_of(make_wave(floating, ramp_bytes(64))));
    EXPECT_EQ(error_text([&] { streamed.prepare(); }), "unknown sound stream format");
    MemoryBuffer memory(stream_of(make_wave(floating, ramp_bytes(64))));
    memory.prepare();
    EXPECT_EQ(memory.format().format_tag, 3) << "a memory buffer passes the format on unchanged";
}

TEST(StreamedBuffer, AShortFileWithAHugeFrameRateCostsNoMoreThanItsData) {
    // Found by fuzzing: 64 bytes of data at 33.5 million frames a second made
    // three 50 MB blocks.
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/kx/kx/sound_system_dx8_pc/data/huge_rate_short_data.wav",
                     std::ios::binary);
    StreamedBuffer buffer(stream_of(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
    // Counting covers prepare alone, so reading the file and the test's own strings stay out of
    // the figure.
    g_largest = 0;
    g_counting = true;
    buffer.prepare();
    g_counting = false;
    // The nominal chunk keeps its huge size; what must stay small is the memory behind it, here 64
    // bytes in the block and no single allocation of 1 MiB or more.
    EXPECT_GT(buffer.chunk_bytes(), 50000000u);
    EXPECT_EQ(buffer.block_bytes(), 64u);
    EXPECT_EQ(std::vector<uint8_t>(buffer.data(), buffer.data() + 64), std::vector<uint8_t>(64, 0x80));
    EXPECT_LT(g_largest.load(), size_t(1) << 20);
}

TEST(StreamedBuffer, BlocksRotateAndStopAtTheEndOfTheData) {
    // 8000 Hz mono: 12000-byte chunks; 30000 bytes of data give 12000, 12000, 6000.
    const std::vector<uint8_t> data = ramp_bytes(15000);
    StreamedBuffer buffer(stream_of(make_wave(pcm_format(1, 8000, 16), data)));
    buffer.prepare();
    // prepare has already decoded the first chunk and moved the index on to 1. Two more steps pass
    // 2 and return to 0, as the three blocks take turns.
    EXPECT_EQ(buffer.current_block(), 1);
    EXPECT_EQ(buffer.block_bytes(), 12000u);
    buffer.next_block();
    buffer.next_block();
    EXPECT_EQ(buffer.current_block(), 0);
    EXPECT_EQ(buffer.block_bytes(), 6000u);
    EXPECT_EQ(0, std::memcmp(buffer.data(), data.data() + 24000, 6000));
    // Past the end the call leaves the last block and the running total as they are, so a caller
    // must compare read_bytes with the data size to notice the end.
    buffer.next_block();
    EXPECT_EQ(buffer.block_bytes(), 6000u) << "nothing changes after the last block";
    EXPECT_EQ(buffer.read_bytes(), 30000u);
    // Starts over at the first byte with a block of the given size, so the next full chunk covers
    // bytes 5000 to 16999.
    buffer.restart_block(5000);
    EXPECT_EQ(buffer.read_bytes(), 5000u);
    EXPECT_EQ(buffer.block_bytes(), 5000u);
    EXPECT_EQ(0, std::memcmp(buffer.data(), data.data(), 5000));
    buffer.next_block();
    EXPECT_EQ(0, std::memcmp(buffer.data(), data.data() + 5000, 12000)) << "decoding goes on from there";
    buffer.rewind();
    EXPECT_EQ(buffer.read_bytes(), 0u);
    EXPECT_EQ(buffer.current_block(), 0);
}

} // namespace
