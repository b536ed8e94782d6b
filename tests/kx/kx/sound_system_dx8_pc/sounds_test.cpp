/*
 * Plays 2D and 3D sounds against an output that records each call as text and mixes real samples,
 * then checks both the calls and what would be heard. Memory sounds fill one buffer that extra
 * voices duplicate; streamed sounds use one looping ring of four chunks that update refills behind
 * the play cursor. Streaming tests therefore have to alternate mixing and updating, which run
 * does. Buffers are numbered in the recorded calls, and the first sound gets #1 because the device
 * takes #0 when it is created.
 */
#include "kx/Exception.h"
#include "kx/sound_system/BaseListener.h"
#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"
#include "kx/sound_system_dx8_pc/Sound2D.h"
#include "kx/sound_system_dx8_pc/Sound3D.h"
#include "platform/sound/RecordingSoundDevice.h"

#include "../sound_system/support/sound_files.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kx::sound_system_dx8_pc;
using namespace sound_files;
using kx_test::error_text;
namespace ps = platform::sound;

namespace {

// 8000 Hz mono 16-bit: a chunk is 6000 frames, the streamed ring 24000.
constexpr uint32_t kRate = 8000;
constexpr uint32_t kChunkFrames = 6000;

// Runs from 1 to 32000 and never gives 0, so real data cannot be mistaken for silence. The longest
// ramp here is 31000 frames, so each frame has a value of its own and a slip by a single frame is
// caught.
int16_t value_at(size_t frame) { return static_cast<int16_t>(1 + frame % 32000); }

std::string ramp_wave(size_t frames) {
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i) samples[i] = value_at(i);
    return make_wave(pcm_format(1, kRate, 16), bytes_of(samples));
}

bool contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Counts calls that begin with the prefix, so the arguments after it do not matter; rfind from
// position 0 can match only at the start.
size_t count_of(const std::vector<std::string>& calls, const std::string& prefix) {
    return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

struct SoundFixture : ::testing::Test {
    // Declared before the device, whose factory copies this pointer. The output runs at the rate
    // of the test files, so samples can be compared one to one without resampling.
    std::shared_ptr<ps::RecordingSoundDevice> output = std::make_shared<ps::RecordingSoundDevice>(kRate);
    DX8SoundDevice device{nullptr, [this](std::shared_ptr<ps::SoundDevice>& out) {
                              out = output;
                              return ps::Result::Ok;
                          }};

    std::shared_ptr<Sound2D> make(const std::string& bytes, bool streamed, int32_t voices = 1) {
        auto sound = std::make_shared<Sound2D>(&device);
        sound->set_streamed(streamed);
        // The voice count has to be set before loading, as the voices are created and duplicated
        // while the sound loads.
        sound->voices().set_voice_count(voices);
        sound->load_sound(stream_of(bytes), streamed);
        return sound;
    }

    // Plays the output in 50 ms steps, updating the sound after each as the music thread does.
    std::vector<int16_t> run(Sound2D& sound, size_t frames) {
        // Works in whole steps of 400 frames, so the result may be longer than asked: 39000 frames
        // take 98 steps and give 39200. The mix is interleaved stereo, and every second value is
        // the left channel.
        std::vector<int16_t> left;
        for (size_t done = 0; done < frames; done += 400) {
            const auto out = output->mix(400);
            for (size_t i = 0; i < 400; ++i) left.push_back(out[2 * i]);
            sound.update();
        }
        return left;
    }

    bool playing(Sound2D& sound) {
        auto voices = sound.voices().voices();
        // Stays 0 for a sound without voices, which then counts as not playing.
        uint32_t status = 0;
        if (!voices.empty()) voices[0]->get_status(status);
        return (status & ps::kStatusPlaying) != 0;
    }
};

// 800 frames of 2 bytes make the 1600-byte buffer, filled by one lock. Three voices need two
// duplicates, which share those samples.
TEST_F(SoundFixture, AMemorySoundFillsOneBufferThatFurtherVoicesDuplicate) {
    auto sound = make(ramp_wave(800), false, 3);
    const auto calls = output->calls();
    EXPECT_TRUE(contains(calls, "create_sound_buffer 0xc0 1600 -> #1"));
    EXPECT_EQ(count_of(calls, "duplicate_sound_buffer"), 2u);
    EXPECT_TRUE(contains(calls, "#1 lock 0 1600"));
    EXPECT_TRUE(contains(calls, "#3 set_current_position 0"));
    EXPECT_FLOAT_EQ(sound->length(), 0.1f);

    // Voices take turns; a pause makes the next play go on with the last one started.
    output->clear_calls();
    for (int i = 0; i < 3; ++i) sound->play();
    sound->pause();
    sound->play();
    sound->play();
    const auto plays = output->calls();
    std::vector<std::string> started;
    std::copy_if(plays.begin(), plays.end(), std::back_inserter(started),
                 [](const std::string& c) { return c.find(" play ") != std::string::npos; });
    // After three plays the turn would pass to #1, but the pause holds it at #3 for one more play;
    // the one after that wraps round to #1. The trailing 0 means no looping.
    EXPECT_EQ(started, (std::vector<std::string>{"#1 play 0", "#2 play 0", "#3 play 0", "#3 play 0", "#1 play 0"}));

    sound->set_looping(true);
    output->clear_calls();
    sound->play();
    EXPECT_EQ(output->calls().back(), "#2 play 1");
}

// Volume v is sent as (v - 1) * 5000 with the fraction cut off: 0.33333 gives -3333, which reads
// back as 1 - 3333 / 5000 = 0.3334. The rows depend on their order, since a refused value reads
// back what the row before it left.
TEST_F(SoundFixture, VolumeAndPanMapOntoHundredthsOfADecibel) {
    auto sound = make(ramp_wave(100), false);
    const struct {
        float volume;
        const char* call;
        float read_back;
    } volumes[] = {
        {1.0f, "#1 set_volume 0", 1.0f},
        {0.0f, "#1 set_volume -5000", 0.0f},
        {0.5f, "#1 set_volume -2500", 0.5f},
        {0.25f, "#1 set_volume -3750", 0.25f},
        {0.33333f, "#1 set_volume -3333", 0.3334f},
        {1.5f, "#1 set_volume 2500", 0.3334f},  // refused by the output: unchanged
        {-2.0f, "#1 set_volume -15000", 0.3334f},
    };
    for (const auto& c : volumes) {
        SCOPED_TRACE(c.volume);
        sound->set_volume(c.volume);
        EXPECT_EQ(output->calls().back(), c.call);
        EXPECT_NEAR(sound->volume(), c.read_back, 1e-6);
    }
    // Pan is scaled by 10000 and cut towards zero, so 0.00009 becomes 0.9 and then 0.
    const struct {
        float pan;
        const char* call;
        float read_back;
    } pans[] = {
        {-1.0f, "#1 set_pan -10000", -1.0f},
        {0.5f, "#1 set_pan 5000", 0.5f},
        {0.00009f, "#1 set_pan 0", 0.0f},
        {-0.25f, "#1 set_pan -2500", -0.25f},
    };
    for (const auto& c : pans) {
        SCOPED_TRACE(c.pan);
        sound->set_pan(c.pan);
        EXPECT_EQ(output->calls().back(), c.call);
        EXPECT_FLOAT_EQ(sound->pan(), c.read_back);
    }
}

// The error names the call that failed, and the sound must be inert afterwards: no calls reach the
// output and the volume reads 0. The last row refuses nothing; a stream with two voices is turned
// down by itself, because a ring being refilled serves a single cursor.
TEST_F(SoundFixture, LoadingFailuresNameTheRefusedCallAndLeaveNoVoices) {
    const struct {
        const char* refused;
        int32_t voices;
        bool streamed;
        const char* error;
    } cases[] = {
        {"create_sound_buffer", 1, false, "CreateSoundBuffer or buffer too small"},
        {"duplicate_sound_buffer", 2, false, "DuplicateSoundBuffer"},
        {"lock", 1, false, "Lock"},
        {"lock", 1, true, "Lock"},
        {"", 2, true, "streamed buffer must be 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refused << " " << c.streamed);
        if (*c.refused) output->refuse(c.refused);
        // Built by hand instead of through make, because the sound has to outlive its failed load
        // to be checked afterwards.
        auto sound = std::make_shared<Sound2D>(&device);
        sound->set_streamed(c.streamed);
        sound->voices().set_voice_count(c.voices);
        EXPECT_EQ(error_text([&] { sound->load_sound(stream_of(ramp_wave(30000)), c.streamed); }), c.error);
        // Lifted again so that a refusal does not carry over into the next row.
        if (*c.refused) output->allow(c.refused);
        output->clear_calls();
        sound->play();
        sound->set_volume(0.5f);
        EXPECT_TRUE(output->calls().empty());
        EXPECT_EQ(sound->volume(), 0.0f);
    }
    auto blank = std::make_shared<Sound2D>(&device);
    // A file with a valid header and no frames loads as a format but gives an error of its own.
    EXPECT_EQ(error_text([&] { blank->load_sound(stream_of(ramp_wave(0)), false); }), "wave is blank");
    platform::sound::WaveFormat floating = pcm_format(1, kRate, 16);
    floating.format_tag = 3;
    auto unplayable = std::make_shared<Sound2D>(&device);
    // The memory buffer accepts this format tag, so the failure appears only when the output
    // buffer is created and carries that step's message.
    EXPECT_EQ(error_text([&] { unplayable->load_sound(stream_of(make_wave(floating, bytes_of({1, 2}))), false); }),
              "CreateSoundBuffer or buffer too small");
}

// A stream's update needs the cursor to know which chunk is free, so it cannot go on without one.
// pause and stop both halt the voice, hence the shared message.
TEST_F(SoundFixture, RefusedStopsAndCursorsRaise) {
    auto sound = make(ramp_wave(30000), true);
    sound->play();
    output->refuse("get_current_position");
    EXPECT_EQ(error_text([&] { sound->update(); }), "GetCurrentPosition");
    output->allow("get_current_position");
    output->refuse("stop");
    EXPECT_EQ(error_text([&] { sound->stop(); }), "error on stop");
    EXPECT_EQ(error_text([&] { sound->pause(); }), "error on stop");
}

// The ring is filled whole at load time: 4 chunks of 12000 bytes make 48000, and chunk 3 is the
// last one filled.
TEST_F(SoundFixture, StreamedSoundsPrimeFourChunks) {
    auto sound = make(ramp_wave(30000), true);
    const auto calls = output->calls();
    EXPECT_TRUE(contains(calls, "create_sound_buffer 0x100e0 48000 -> #1"));
    EXPECT_TRUE(contains(calls, "#1 lock 0 48000"));
    EXPECT_EQ(sound->voices().chunk_bytes(), kChunkFrames * 2);
    EXPECT_EQ(sound->voices().filled_chunk(), 3);
    sound->play();
    EXPECT_EQ(output->calls().back(), "#1 play 1") << "the ring always loops";
    output->clear_calls();
    // 5999 frames leave the cursor inside chunk 0. One more moves it into chunk 1, so chunk 0 is
    // free and its 12000 bytes are written again.
    output->mix(kChunkFrames - 1);
    sound->update();
    EXPECT_EQ(count_of(output->calls(), "#1 lock"), 0u) << "still in the first chunk: nothing to refill";
    output->mix(1);
    sound->update();
    EXPECT_TRUE(contains(output->calls(), "#1 lock 0 12000"));
}

TEST_F(SoundFixture, ALoopingStreamWrapsWithoutAGap) {
    // Shorter than a chunk, shorter than the ring, whole numbers of chunks, and longer.
    for (size_t frames : {2500u, 9000u, 12000u, 24000u, 30000u, 31000u}) {
        SCOPED_TRACE(frames);
        auto sound = make(ramp_wave(frames), true);
        sound->set_looping(true);
        sound->play();
        // At least 60000 frames, two and a half turns of the ring, so that even the shortest file
        // is heard from refilled chunks and not just from the first fill.
        const auto left = run(*sound, std::max<size_t>(3 * frames, 60000));
        for (size_t k = 0; k < left.size(); ++k) {
            ASSERT_EQ(left[k], value_at(k % frames)) << "frame " << k;
        }
        sound->stop();
    }
}

// The ring itself keeps looping, so the end of the data has to be followed by written silence, or
// old chunks would be heard again.
TEST_F(SoundFixture, AStreamPlayedOnceEndsInSilenceAndIsReloaded) {
    for (size_t frames : {9000u, 30000u, 31000u}) {
        SCOPED_TRACE(frames);
        auto sound = make(ramp_wave(frames), true);
        // Clears the buffer creation of the first load, so the one counted below can only be the
        // reload.
        output->clear_calls();
        sound->play();
        // Five chunks beyond the data are more than one full turn of the ring, enough to expose
        // any stale chunk and to let the sound stop by itself.
        const auto left = run(*sound, frames + 5 * kChunkFrames);
        for (size_t k = 0; k < left.size(); ++k) {
            ASSERT_EQ(left[k], k < frames ? value_at(k) : 0) << "frame " << k;
        }
        EXPECT_FALSE(playing(*sound));
        EXPECT_EQ(count_of(output->calls(), "create_sound_buffer"), 1u) << "reloaded once, ready to play again";
        sound->play();
        const auto again = run(*sound, 800);
        EXPECT_EQ(again[0], value_at(0));
        EXPECT_EQ(again[799], value_at(799));
        sound->stop();
    }
}

// Pausing keeps both the cursor and the ring, so playing goes on at frame 8000 exactly. Stopping
// loads the stream anew, with a new buffer, and playing starts at frame 0.
TEST_F(SoundFixture, StopReloadsAStreamAndPauseResumesIt) {
    auto sound = make(ramp_wave(31000), true);
    sound->set_looping(true);
    sound->play();
    run(*sound, 8000);
    sound->pause();
    // Mixes without updating: a paused voice must add nothing to the output.
    EXPECT_EQ(output->mix(400)[0], 0);
    sound->play();
    EXPECT_EQ(run(*sound, 400)[0], value_at(8000));

    output->clear_calls();
    sound->stop();
    EXPECT_EQ(count_of(output->calls(), "create_sound_buffer"), 1u);
    EXPECT_FALSE(playing(*sound));
    sound->play();
    EXPECT_EQ(run(*sound, 400)[0], value_at(0));
}

// 300 Hz over three seconds is 900 whole periods, so the tone also meets itself in phase when the
// stream wraps.
TEST_F(SoundFixture, StreamingOggDecodesBlockByBlock) {
    const auto source = tone(kRate, 1, 3 * kRate, 300.0, 0.5);
    auto sound = make(make_ogg(1, kRate, source), true);
    sound->set_looping(true);
    sound->play();
    std::vector<int16_t> left = run(*sound, 6 * kRate);
    // Through the refills, and across the wrap at three seconds, the tone holds its level.
    for (size_t second = 0; second < 6; ++second) {
        SCOPED_TRACE(second);
        // Each window is 4000 frames, or 150 whole periods, starting 1000 frames into its second.
        // The tolerance allows for the lossy coding.
        EXPECT_NEAR(amplitude_at(left, 1, 0, second * kRate + 1000, 4000, 300.0, kRate), 0.5, 0.03);
    }
}

// Loading still decodes the file, so the length is right: 8000 frames at 8000 Hz make one second.
// Volume and pan read 0 because there is no voice to ask, whatever was set before.
TEST(SoundWithoutOutput, EverythingLoadsAndNothingPlays) {
    DX8SoundDevice device(nullptr, [](std::shared_ptr<ps::SoundDevice>&) { return ps::Result::NoDriver; });
    EXPECT_FALSE(device.direct_sound());
    EXPECT_FALSE(device.listener());
    auto sound = device.create_sound_2d();
    sound->load_sound(stream_of(ramp_wave(kRate)), false);
    sound->play();
    sound->set_volume(0.5f);
    sound->set_pan(0.5f);
    sound->pause();
    sound->update();
    sound->stop();
    EXPECT_EQ(sound->volume(), 0.0f);
    EXPECT_EQ(sound->pan(), 0.0f);
    EXPECT_FLOAT_EQ(sound->length(), 1.0f);

    auto placed = device.create_sound_3d_at({1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(placed);
    placed->apply_position();  // unloaded, but there is no output: nothing happens
    placed->load_sound(stream_of(ramp_wave(kRate)), false);
    placed->apply_position();
    placed->apply_velocity();
    placed->apply_min_distance();
    placed->apply_max_distance();
    placed->apply_cone();
    placed->apply_volume();
    placed->play();
    EXPECT_FLOAT_EQ(placed->length(), 1.0f);

    EXPECT_TRUE(error_text([&] { sound->load_sound(stream_of("garbage"), false); }) == "unknown sound stream format")
        << "bad data is told apart even without an output";
}

// With an output present, applying a setting before loading raises an error named after the
// operation, as there is no buffer yet to receive it.
TEST_F(SoundFixture, ThreeDimensionalSoundsPlaceThemselvesNotTheListener) {
    ASSERT_TRUE(device.listener());
    auto sound = std::dynamic_pointer_cast<Sound3D>(device.create_sound_3d_at({1.0f, 2.0f, 3.0f}));
    ASSERT_TRUE(sound);
    EXPECT_EQ(error_text([&] { sound->apply_position(); }), "set_emitter_pos") << "not loaded yet";
    EXPECT_EQ(error_text([&] { sound->apply_cone(); }), "set_cone");
    sound->load_sound(stream_of(ramp_wave(800)), false);
    const auto calls = output->calls();
    EXPECT_TRUE(contains(calls, "create_sound_buffer 0x20090 1600 -> #1"));
    EXPECT_TRUE(contains(calls, "#1 set_mode 0"));
    // The position given at creation is applied by loading itself, and to the sound's own buffer
    // rather than to the listener.
    EXPECT_TRUE(contains(calls, "#1 set_position 1 2 3"));
    EXPECT_FALSE(contains(calls, "listener set_position 1 2 3"));

    output->clear_calls();
    sound->min_distance = 2.0f;
    sound->apply_min_distance();
    sound->max_distance = 50.0f;
    sound->apply_max_distance();
    sound->velocity = {0.0f, 1.0f, 0.0f};
    sound->apply_velocity();
    // Angles go out as whole degrees with the fraction cut off, so 90.7 is sent as 90.
    sound->cone_inside_angle = 90.7f;
    sound->cone_outside_angle = 180.0f;
    sound->cone_outside_volume = -600;
    sound->apply_cone();
    sound->volume = 0.5f;
    sound->apply_volume();
    // Comparing the whole list also fixes the order and rules out extra calls. Applying the cone
    // makes three calls, with the orientation still at its default of 0 0 1.
    EXPECT_EQ(output->calls(), (std::vector<std::string>{"#1 set_min_distance 2", "#1 set_max_distance 50",
                                                         "#1 set_velocity 0 1 0", "#1 set_cone_angles 90 180",
                                                         "#1 set_cone_orientation 0 0 1",
                                                         "#1 set_cone_outside_volume -600", "#1 set_volume -2500"}));
    EXPECT_FLOAT_EQ(sound->volume_level(), 0.5f);
    // Both calls must throw: returning normally is a failure, and comparing the message template
    // keeps another kx::Exception from passing as the expected one.
    for (auto unimplemented : {&Sound3D::apply_doppler_factor, &Sound3D::apply_mode}) {
        try {
            ((*sound).*unimplemented)();
            ADD_FAILURE() << "expected the not-implemented exception";
        } catch (const kx::Exception& e) {
            EXPECT_EQ(e.message().format(), kx::kNotImplementedTemplate);
        }
    }
}

// The device sets up the listener while it is being built, so the calls made then are still in the
// record when the test starts.
TEST_F(SoundFixture, TheListenerStartsAtItsDefaultsAndAppliesToTheOutput) {
    auto listener = device.listener();
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener->front, (kx::mathematics::Vector3<float>{0, 0, 1}));
    EXPECT_EQ(listener->top, (kx::mathematics::Vector3<float>{0, 1, 0}));
    EXPECT_EQ(listener->position, (kx::mathematics::Vector3<float>{0, 0, 0}));
    EXPECT_EQ(listener->velocity, (kx::mathematics::Vector3<float>{0, 0, 0}));
    EXPECT_EQ(listener->distance_factor, 1.0f);
    EXPECT_EQ(listener->doppler_factor, 1.0f);
    EXPECT_EQ(listener->rolloff_factor, 1.0f);
    EXPECT_TRUE(contains(output->calls(), "set_cooperative_level 2"));
    EXPECT_TRUE(contains(output->calls(), "create_sound_buffer 0x19 0 -> #0"));

    output->clear_calls();
    // Setting a field sends nothing by itself; only the matching apply call does. Front and top
    // travel together in one call, so the unchanged top of 0 1 0 is sent along with the new front.
    listener->position = {4, 5, 6};
    listener->apply_position();
    listener->front = {1, 0, 0};
    listener->apply_front_and_top();
    listener->rolloff_factor = 2.0f;
    listener->apply_rolloff_factor();
    EXPECT_EQ(output->calls(), (std::vector<std::string>{"listener set_position 4 5 6",
                                                         "listener set_orientation 1 0 0 0 1 0",
                                                         "listener set_rolloff_factor 2"}));
}

} // namespace
