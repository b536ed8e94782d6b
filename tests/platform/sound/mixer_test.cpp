/*
 * Checks the software mixer by calling it directly, without an audio driver or an output thread. A
 * test creates buffers through the device, starts them, and pulls stereo frames from the mixer
 * that the device was built on. Buffers advance only when frames are pulled, so samples and
 * cursors can be predicted exactly. All playing buffers are summed, so a test stops or releases
 * one voice before it measures another. Samples come out interleaved: frame k has its left value
 * at 2k and its right value at 2k + 1.
 */
#include "platform/sound/Mixer.h"
#include "platform/sound/MixerDevice.h"

#include "sound_test_support.h"

#include <cmath>

using namespace sound_test;

namespace {

struct MixerFixture : ::testing::Test {
    // The mixer is declared before the device because members are initialised in this order and
    // the device takes it as its argument.
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>(44100);
    MixerDevice device{mixer};

    std::vector<int16_t> mix(uint32_t frames) {
        std::vector<int16_t> out(size_t(frames) * 2);
        mixer->mix(out.data(), frames);
        return out;
    }
    // The play position is in bytes of the source buffer, so mono 16-bit tests expect frames * 2.
    uint32_t cursor(SoundBuffer& buffer) {
        uint32_t play = 0, write = 0;
        EXPECT_EQ(buffer.get_current_position(play, write), Result::Ok);
        return play;
    }
};

struct FormatCase {
    const char* name;
    uint16_t channels;
    uint16_t bits;
    std::vector<uint8_t> frame;  // one frame, repeated
    int16_t left;
    int16_t right;
};

// Samples have to arrive exactly, with no loss at full volume. 8-bit data is unsigned around 128
// and scales by 256: 138 becomes 10 * 256 = 2560 and 124 becomes -1024. Mono goes to both sides at
// full level.
TEST_F(MixerFixture, EveryPcmLayoutReachesBothSides) {
    const std::vector<FormatCase> cases = {
        {"mono 16", 1, 16, bytes_of({1000}), 1000, 1000},
        {"stereo 16", 2, 16, bytes_of({1000, -2000}), 1000, -2000},
        {"mono 8", 1, 8, {128 + 10}, 2560, 2560},
        {"stereo 8", 2, 8, {128 - 4, 128 + 2}, -1024, 512},
        {"four channels 16", 4, 16, bytes_of({100, 200, 300, 400}), 200, 300},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data;
        // The data is 64 frames long and 100 are mixed, so each layout also passes the loop point.
        for (int i = 0; i < 64; ++i) data.insert(data.end(), c.frame.begin(), c.frame.end());
        auto buffer = make_buffer(device, pcm(c.channels, 44100, c.bits), data);
        ASSERT_TRUE(buffer);
        buffer->play(kPlayLooping);
        const auto out = mix(100);
        buffer->stop();
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(out[2 * i], c.left) << i;
            ASSERT_EQ(out[2 * i + 1], c.right) << i;
        }
    }
}

// The gain is 10 to the power of value / 2000, so -2000 is 0.1 and -600 is about 0.501. Pan lowers
// only the side it moves away from: 2000 leaves the right at 1.0 and puts the left at 0.1. Volume
// and pan multiply, and -10000 is expected to be silent.
TEST_F(MixerFixture, VolumeAndPanAttenuateInHundredthsOfADecibel) {
    struct Case {
        int32_t volume;
        int32_t pan;
        double left;
        double right;
    };
    const std::vector<Case> cases = {
        {0, 0, 1.0, 1.0},
        {-2000, 0, 0.1, 0.1},
        {-600, 0, std::pow(10.0, -0.3), std::pow(10.0, -0.3)},
        {0, 2000, 0.1, 1.0},
        {0, -4000, 1.0, 0.01},
        {0, 10000, 0.0, 1.0},
        {-2000, -10000, 0.1, 0.0},
        {-10000, 0, 0.0, 0.0},
    };
    auto buffer = make_buffer(device, pcm(1, 44100, 16), bytes_of(std::vector<int16_t>(256, 20000)));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        ASSERT_EQ(buffer->set_volume(c.volume), Result::Ok);
        ASSERT_EQ(buffer->set_pan(c.pan), Result::Ok);
        buffer->play(kPlayLooping);
        const auto out = mix(8);
        // Indices 6 and 7 are the two sides of frame 3; the source is constant, so the exact frame
        // does not matter.
        EXPECT_NEAR(out[6], 20000 * c.left, 1.5);
        EXPECT_NEAR(out[7], 20000 * c.right, 1.5);
    }
    // Out-of-range values are refused and leave the setting as it was.
    EXPECT_EQ(buffer->set_volume(1), Result::InvalidParam);
    EXPECT_EQ(buffer->set_pan(10001), Result::InvalidParam);
    // Starting from 1 shows that the getters write a value. The last case of the table left -10000
    // and 0 behind.
    int32_t volume = 1, pan = 1;
    buffer->get_volume(volume);
    buffer->get_pan(pan);
    EXPECT_EQ(volume, -10000);
    EXPECT_EQ(pan, 0);
}

TEST_F(MixerFixture, ResamplesLinearlyAndTheCursorFollowsWhatWasMixed) {
    // A ramp at half the output rate: every other output frame falls between two samples.
    std::vector<int16_t> ramp(1000);
    for (int i = 0; i < 1000; ++i) ramp[i] = static_cast<int16_t>(i * 10);
    auto buffer = make_buffer(device, pcm(1, 22050, 16), bytes_of(ramp));
    buffer->play(0);
    const auto out = mix(400);
    for (int k = 0; k < 400; ++k) {
        // Output frame k reads source position k / 2, and the ramp rises by 10 per sample, so the
        // value is 5k: k = 3 falls halfway between 10 and 20 and gives 15.
        ASSERT_NEAR(out[2 * k], k * 5, 1) << k;
    }
    // 400 output frames use 200 source frames of two bytes each.
    EXPECT_EQ(cursor(*buffer), 200u * 2);

    // Faster than the output: 48000 into 44100 steps by 48000/44100 frames.
    auto fast = make_buffer(device, pcm(1, 48000, 16), bytes_of(ramp));
    // Left playing, the first ramp would be added to the second.
    buffer->stop();
    fast->play(0);
    const auto out2 = mix(400);
    EXPECT_NEAR(out2[2 * 399], 399 * 48000.0 / 44100.0 * 10, 1.5);
    // 400 * 48000 / 44100 is about 435.4, and the cursor reports the whole frame 435.
    EXPECT_EQ(cursor(*fast), 435u * 2);
}

TEST_F(MixerFixture, LoopingWrapsWithoutAGapAndAOneShotEndsInSilence) {
    std::vector<int16_t> ramp(100);
    // The ramp starts at 100, so a gap of silence at the loop point could not pass for a sample.
    for (int i = 0; i < 100; ++i) ramp[i] = static_cast<int16_t>(100 + i);
    auto looping = make_buffer(device, pcm(1, 44100, 16), bytes_of(ramp));
    looping->play(kPlayLooping);
    const auto out = mix(250);
    for (int k = 0; k < 250; ++k) {
        ASSERT_EQ(out[2 * k], 100 + k % 100) << k;
    }
    // 250 frames are two full rounds of 100 plus 50.
    EXPECT_EQ(cursor(*looping), 50u * 2);
    looping->stop();

    auto once = make_buffer(device, pcm(1, 44100, 16), bytes_of(ramp));
    // Byte 180 is frame 90 with the value 190, so ten frames remain before the end. Frame 9 of the
    // output is the last sample, 199, and frame 10 is silent.
    once->set_current_position(180);
    once->play(0);
    const auto tail = mix(20);
    EXPECT_EQ(tail[0], 190);
    EXPECT_EQ(tail[2 * 9], 199);
    EXPECT_EQ(tail[2 * 10], 0);
    uint32_t status = 1;
    once->get_status(status);
    EXPECT_EQ(status, 0u);
    // A one-shot that has ended clears its status and goes back to the start.
    EXPECT_EQ(cursor(*once), 0u);
}

TEST_F(MixerFixture, DuplicatesShareMemoryButNotCursorsOrVolume) {
    auto original = make_buffer(device, pcm(1, 44100, 16), bytes_of(std::vector<int16_t>(64, 1000)));
    std::shared_ptr<SoundBuffer> copy;
    ASSERT_EQ(device.duplicate_sound_buffer(original, copy), Result::Ok);
    // Writing through the original after duplication must be heard through the copy, which shows
    // that the memory is shared.
    write(*original, 0, bytes_of(std::vector<int16_t>(64, 3000)));
    copy->set_volume(-10000);
    original->set_current_position(20);
    copy->play(kPlayLooping);
    EXPECT_EQ(mix(4)[0], 0);
    copy->set_volume(0);
    EXPECT_EQ(mix(4)[0], 3000);
    // The cursor counts both mixes, 4 + 4 frames, so a voice at zero volume still moves on. The
    // original was never started and keeps the byte position it was given.
    EXPECT_EQ(cursor(*copy), 8u * 2);
    EXPECT_EQ(cursor(*original), 20u);
}

TEST_F(MixerFixture, LocksWrapAroundTheEndAndRefuseBadAreas) {
    auto buffer = make_buffer(device, pcm(1, 44100, 16), bytes_of(std::vector<int16_t>(8, 0)));
    LockedRegion region;
    // The buffer has 16 bytes, so 8 bytes from offset 12 split into 4 at the end and 4 at the
    // start.
    ASSERT_EQ(buffer->lock(12, 8, region, 0), Result::Ok);
    EXPECT_EQ(region.first_bytes, 4u);
    EXPECT_EQ(region.second_bytes, 4u);
    LockedRegion other;
    EXPECT_EQ(buffer->lock(0, 2, other, 0), Result::InvalidCall) << "one lock at a time";
    EXPECT_EQ(buffer->unlock(LockedRegion{}), Result::InvalidParam) << "not the area handed out";
    const int16_t values[4] = {1, 2, 3, 4};
    // Values 1 and 2 go to frames 6 and 7, and 3 and 4 wrap to frames 0 and 1. The refused unlock
    // above left the lock in force, so the region is still writable.
    std::memcpy(region.first, values, 4);
    std::memcpy(region.second, values + 2, 4);
    ASSERT_EQ(buffer->unlock(region), Result::Ok);
    buffer->play(kPlayLooping);
    const auto out = mix(8);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 4);
    EXPECT_EQ(out[12], 1);
    EXPECT_EQ(out[14], 2);

    EXPECT_EQ(buffer->lock(16, 2, region, 0), Result::InvalidParam);
    EXPECT_EQ(buffer->lock(0, 17, region, 0), Result::InvalidParam);
    EXPECT_EQ(buffer->lock(0, 0, region, 0), Result::InvalidParam);
    // Valid byte offsets run from 0 to 15; the size itself is already outside, for the cursor as
    // for a lock.
    EXPECT_EQ(buffer->set_current_position(16), Result::InvalidParam);
}

TEST_F(MixerFixture, RefusesFormatsAndSizesItCannotPlay) {
    struct Case {
        const char* name;
        WaveFormat format;
        uint32_t bytes;
        uint32_t flags;
    };
    WaveFormat floating = pcm(1, 44100, 16);
    floating.format_tag = 3;
    WaveFormat misaligned = pcm(2, 44100, 16);
    // Two 16-bit channels need 4 bytes per frame, so 2 contradicts the other fields.
    misaligned.block_align = 2;
    const std::vector<Case> cases = {
        {"float samples", floating, 64, kBufferCtrlVolume},
        {"24-bit samples", pcm(1, 44100, 24), 64, kBufferCtrlVolume},
        {"block align not the frame size", misaligned, 64, kBufferCtrlVolume},
        {"rate below the range", pcm(1, 50, 16), 64, kBufferCtrlVolume},
        {"rate above the range", pcm(1, 400000, 16), 64, kBufferCtrlVolume},
        {"no channels", pcm(0, 44100, 16), 64, kBufferCtrlVolume},
        {"empty", pcm(1, 44100, 16), 0, kBufferCtrlVolume},
        {"less than a frame", pcm(2, 44100, 16), 3, kBufferCtrlVolume},
        {"3D stereo", pcm(2, 44100, 16), 64, kBufferCtrl3D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BufferDescription description;
        description.flags = c.flags;
        description.buffer_bytes = c.bytes;
        // The description holds a pointer, so the format has to outlive the call; here the case
        // table owns it.
        description.format = &c.format;
        std::shared_ptr<SoundBuffer> buffer;
        EXPECT_EQ(device.create_sound_buffer(description, buffer), Result::InvalidParam);
        EXPECT_FALSE(buffer);
    }
    BufferDescription no_format;
    no_format.buffer_bytes = 64;
    std::shared_ptr<SoundBuffer> buffer;
    EXPECT_EQ(device.create_sound_buffer(no_format, buffer), Result::InvalidParam);
}

TEST_F(MixerFixture, ControlsNeedTheirFlags) {
    // With no flags the buffer can still be created, but its volume, pan and 3D interface are
    // refused.
    auto plain = make_buffer(device, pcm(1, 44100, 16), bytes_of(std::vector<int16_t>(8, 0)), 0);
    EXPECT_EQ(plain->set_volume(-100), Result::ControlUnavailable);
    EXPECT_EQ(plain->set_pan(-100), Result::ControlUnavailable);
    std::shared_ptr<SoundBuffer3D> side;
    EXPECT_EQ(plain->query_buffer_3d(side), Result::Unsupported);
}

struct Placement {
    const char* name;
    Vector3 position;
    Mode3D mode;
    uint32_t flags;
    double left;
    double right;
};

// Inside the minimum distance of 1 the gain is 1, and beyond it the gain is 1 / distance. The far
// ear is also scaled by sqrt(1 - s), where s is the sideways share of the distance. For "ahead and
// right" the offset is (2, 0, 2), the distance 2.83 and s 0.707, so the right gets 0.354 and the
// left 0.354 * 0.541 = 0.191.
TEST_F(MixerFixture, ThreeDimensionalVoicesRollOffWithDistanceAndPanByTheirSide) {
    // Listener at (1, 0, 0) facing +z with +y up: +x is to its right.
    BufferDescription primary_description;
    primary_description.flags = kBufferPrimary | kBufferCtrl3D;
    std::shared_ptr<SoundBuffer> primary;
    ASSERT_EQ(device.create_sound_buffer(primary_description, primary), Result::Ok);
    std::shared_ptr<SoundListener> listener;
    ASSERT_EQ(primary->query_listener(listener), Result::Ok);
    // The listener must go on working after the primary buffer it came from has been released.
    primary.reset();
    listener->set_position({1, 0, 0});

    const double r2 = std::sqrt(2.0);
    const std::vector<Placement> cases = {
        {"at the listener", {1, 0, 0}, Mode3D::Normal, 0, 1.0, 1.0},
        {"inside the minimum distance", {1, 0, 0.5f}, Mode3D::Normal, 0, 1.0, 1.0},
        {"twice the minimum ahead", {1, 0, 2}, Mode3D::Normal, 0, 0.5, 0.5},
        {"four to the right", {5, 0, 0}, Mode3D::Normal, 0, 0.0, 0.25},
        {"two to the left", {-1, 0, 0}, Mode3D::Normal, 0, 0.5, 0.0},
        {"ahead and right", {3, 0, 2}, Mode3D::Normal, 0, 0.5 * std::sqrt(1 - 1 / r2) / r2, 0.5 / r2},
        {"beyond the maximum clamps", {1, 0, 20}, Mode3D::Normal, 0, 0.1, 0.1},
        {"beyond the maximum, muted", {1, 0, 20}, Mode3D::Normal, kBufferMute3DAtMaxDistance, 0.0, 0.0},
        {"head relative", {0, 0, 4}, Mode3D::HeadRelative, 0, 0.25, 0.25},
        {"disabled", {50, 0, 0}, Mode3D::Disable, 0, 1.0, 1.0},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = make_buffer(device, pcm(1, 44100, 16), bytes_of(std::vector<int16_t>(64, 10000)),
                                  kBufferCtrl3D | kBufferCtrlVolume | c.flags);
        std::shared_ptr<SoundBuffer3D> side;
        ASSERT_EQ(buffer->query_buffer_3d(side), Result::Ok);
        // Past 10 the distance stays at 10, which gives 0.1, unless the mute flag turns the voice
        // off. A head-relative position ignores the listener's place, so (0, 0, 4) is 4 ahead.
        side->set_max_distance(10);
        side->set_position(c.position);
        side->set_mode(c.mode);
        buffer->play(kPlayLooping);
        const auto out = mix(4);
        EXPECT_NEAR(out[2], 10000 * c.left, 2);
        EXPECT_NEAR(out[3], 10000 * c.right, 2);
    }
}

TEST_F(MixerFixture, AReleasedBufferFallsSilent) {
    auto buffer = make_buffer(device, pcm(1, 44100, 16), bytes_of(std::vector<int16_t>(64, 500)));
    buffer->play(kPlayLooping);
    EXPECT_EQ(mix(2)[0], 500);
    // Dropping the last reference while the voice plays must end it; the mixer may not keep it
    // sounding.
    buffer.reset();
    EXPECT_EQ(mix(2)[0], 0);
}

TEST_F(MixerFixture, LoudVoicesClipInsteadOfWrapping) {
    auto a = make_buffer(device, pcm(1, 44100, 16), bytes_of(std::vector<int16_t>(64, 30000)));
    auto b = make_buffer(device, pcm(1, 44100, 16), bytes_of(std::vector<int16_t>(64, 30000)));
    a->play(kPlayLooping);
    b->play(kPlayLooping);
    // The sum of 60000 is limited to the 16-bit maximum; wrapped, it would come out as -5536.
    EXPECT_EQ(mix(2)[0], 32767);
}

} // namespace
