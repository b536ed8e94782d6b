#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/SimpleMusicTheme.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/sound_system/SoundResourceContext.h"
#include "kx/sound_system/sound_resources.h"
#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"
#include "kx/system_tools/SimpleTimer.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/MixerDevice.h"

#include "../support/MemoryStreams.h"
#include "../support/sound_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sound_files;
namespace rm = kx::resource_manager;

namespace {

double decibels(double amplitude, double full) { return 20.0 * std::log10(std::max(amplitude, 1e-9) / full); }

// A looping WAVE tone is the music; an Ogg Vorbis theme pushed over it takes over in a
// one-second cross-fade. The mixer is pulled by hand, 50 ms after each turn of the music
// thread on a timer that moves by the same 50 ms, so the capture follows the mixer's
// clock and not the machine's pace.
TEST(MusicCrossFade, TheCapturedOutputFollowsTheFades) {
    constexpr uint32_t kRate = 44100;
    constexpr double kAmplitude = 0.4;
    auto streams = std::make_shared<MemoryStreams>();
    streams->put("themes/tone_theme.wav",
                 make_wave(pcm_format(1, kRate, 16), bytes_of(tone(kRate, 1, 2 * kRate, 440.0, kAmplitude))));
    streams->put("themes/ogg_theme.ogg", make_ogg(2, kRate, tone(kRate, 2, 3 * kRate, 660.0, kAmplitude)));
    auto manager = std::make_shared<rm::ResourceContextManager>(streams);
    manager->set_context(rm::StreamedSound2D, std::make_shared<kx::sound_system::SoundResourceContext>(streams));
    rm::set_resource_context_manager(manager);

    auto mixer = std::make_shared<platform::sound::Mixer>(kRate);
    int64_t microseconds = 0;
    auto timer = std::make_shared<kx::system_tools::SimpleTimer>([&microseconds] { return microseconds; }, 1000000);
    std::vector<int16_t> samples;
    {
        auto device = std::make_unique<kx::sound_system_dx8_pc::DX8SoundDevice>(
            nullptr, [mixer](std::shared_ptr<platform::sound::SoundDevice>& output) {
                output = std::make_shared<platform::sound::MixerDevice>(mixer);
                return platform::sound::Result::Ok;
            });
        ASSERT_TRUE(device->direct_sound()) << "no mixer output";
        kx::base_game::MusicThemeManager music(timer, false);
        constexpr uint32_t kStep = kRate / 20;
        const auto play = [&](int steps) {
            std::vector<int16_t> block(2 * kStep);
            for (int i = 0; i < steps; ++i) {
                microseconds += 50000;
                music.turn();
                mixer->mix(block.data(), kStep);
                samples.insert(samples.end(), block.begin(), block.end());
            }
        };
        music.push(std::make_shared<kx::base_game::SimpleMusicTheme>(
            kx::sound_system::get_streamed_sound_2d("themes/tone_theme.wav"), true));
        play(32);
        music.push(std::make_shared<kx::base_game::SimpleMusicTheme>(
            kx::sound_system::get_streamed_sound_2d("themes/ogg_theme.ogg"), true));
        play(32);
        music.shutdown();
        manager->context_for_type(rm::StreamedSound2D)->remove_device_resources(0);
    }
    rm::set_resource_context_manager({});

    const size_t window = kRate / 20;  // 50 ms: whole periods of both tones
    size_t windows = samples.size() / 2 / window;
    ASSERT_GE(windows, 50u) << "less than 2.5 s captured";

    std::vector<double> a(windows), b(windows);
    for (size_t w = 0; w < windows; ++w) {
        a[w] = decibels(amplitude_at(samples, 2, 0, w * window, window, 440.0, kRate), kAmplitude);
        b[w] = decibels(amplitude_at(samples, 2, 0, w * window, window, 660.0, kRate), kAmplitude);
    }
    // The silence written after the music was shut down does not count.
    while (windows > 0 && std::max(a[windows - 1], b[windows - 1]) < -60.0) --windows;
    ASSERT_GE(windows, 40u);

    // The first theme fades in to full volume and holds it until the second comes.
    const size_t full = std::find_if(a.begin(), a.end(), [](double v) { return v > -1.0; }) - a.begin();
    const size_t start_b = std::find_if(a.begin() + full, a.end(), [](double v) { return v < -1.0; }) - a.begin();
    ASSERT_LT(start_b, windows);
    EXPECT_GE(start_b - full, 2u);
    EXPECT_LT(a[0], -40.0) << "it started near level 0";

    // Both themes cross at level 0.5: 0.5 x 5000 - 5000 = -25 dB.
    size_t crossing = start_b;
    for (size_t w = start_b; w < windows; ++w) {
        if (std::abs(a[w] - b[w]) < std::abs(a[crossing] - b[crossing])) crossing = w;
    }
    EXPECT_NEAR(a[crossing], -25.0, 3.5);
    EXPECT_NEAR(b[crossing], -25.0, 3.5);
    // One fades down through the crossing while the other fades up.
    ASSERT_GE(crossing, start_b + 3);
    ASSERT_LT(crossing + 3, windows);
    EXPECT_GT(a[crossing - 3], a[crossing] + 5.0);
    EXPECT_GT(a[crossing], a[crossing + 3] + 5.0);
    EXPECT_LT(b[crossing - 3], b[crossing] - 5.0);
    EXPECT_LT(b[crossing], b[crossing + 3] - 5.0);

    // Afterwards only the second theme is heard, at full volume.
    EXPECT_NEAR(b[windows - 2], 0.0, 1.0);
    EXPECT_LT(a[windows - 2], -60.0);
}

} // namespace
