#include "kx/base_game/MusicThemeManager.h"
#include "kx/base_game/music_themes.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/sound_system/SoundResourceContext.h"
#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"
#include "platform/sound/MixerDevice.h"

#include "../support/MemoryStreams.h"
#include "../support/sound_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

using namespace sound_files;
namespace rm = kx::resource_manager;

namespace {

double decibels(double amplitude, double full) { return 20.0 * std::log10(std::max(amplitude, 1e-9) / full); }

// A looping WAVE tone is the music; an Ogg Vorbis theme pushed over it takes over in a
// one-second cross-fade. The audio output writes what it played to a file.
TEST(MusicCrossFade, TheCapturedOutputFollowsTheFades) {
    const std::string capture = std::string(KX_TEST_OUTPUT_DIR) + "/music_cross_fade.raw";
    std::remove(capture.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);

    constexpr uint32_t kRate = 44100;
    constexpr double kAmplitude = 0.4;
    auto streams = std::make_shared<MemoryStreams>();
    streams->put("themes/tone_theme.wav",
                 make_wave(pcm_format(1, kRate, 16), bytes_of(tone(kRate, 1, 2 * kRate, 440.0, kAmplitude))));
    streams->put("themes/ogg_theme.ogg", make_ogg(2, kRate, tone(kRate, 2, 3 * kRate, 660.0, kAmplitude)));
    auto manager = std::make_shared<rm::ResourceContextManager>(streams);
    manager->set_context(rm::StreamedSound2D, std::make_shared<kx::sound_system::SoundResourceContext>(streams));
    rm::set_resource_context_manager(manager);

    uint32_t output_rate = 0;
    {
        auto device = std::make_unique<kx::sound_system_dx8_pc::DX8SoundDevice>(nullptr);
        auto output = std::dynamic_pointer_cast<platform::sound::MixerDevice>(device->direct_sound());
        ASSERT_TRUE(output) << "no audio output";
        output_rate = output->mixer()->output_rate();

        kx::base_game::play_music_theme("themes/tone_theme.wav");
        std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        kx::base_game::play_music_theme("themes/ogg_theme.ogg");
        std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        kx::base_game::MusicThemeManager::instance().shutdown();
        manager->context_for_type(rm::StreamedSound2D)->remove_device_resources(0);
    }
    rm::set_resource_context_manager({});
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::ifstream in(capture, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    ASSERT_EQ(output_rate, kRate);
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
    // One fades down through the crossing while the other fades up (the capture's pace
    // follows the machine's load, so the slopes are not measured).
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
