/*
 * Runs the real output device on SDL drivers that need no sound hardware. The environment picks
 * the driver before the device is created, and the output thread then pulls frames on its own, so
 * the tests poll for progress instead of mixing themselves. One test watches the play cursor, and
 * the other reads back the captured file after the device is gone.
 */
#include "platform/sound/SoundDevice.h"

#include "sound_test_support.h"
#include "../../kx/kx/system_tools/support/EnvironmentGuard.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

using namespace sound_test;

namespace {

// Waits (at most a few seconds) for the output thread to have pulled the frames.
bool wait_for(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the clock, so it runs at least once and a result that is
    // already there costs no wait.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class DriverScope {
public:
    DriverScope(const char* driver, const std::string& file) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (!file.empty()) setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }

private:
    // As a member, the guard is constructed before the constructor body changes the variables and
    // lives until the scope ends.
    kx::test_support::EnvironmentGuard environment_{"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"};
};

TEST(SdlAudioOutput, TheDummyDriverPullsAndThePlayCursorAdvances) {
    DriverScope scope("dummy", "");
    std::shared_ptr<SoundDevice> device;
    ASSERT_EQ(create_sound_device(device), Result::Ok);
    EXPECT_EQ(device->set_cooperative_level(nullptr, CooperativeLevel::Priority), Result::Ok);
    auto buffer = make_buffer(*device, pcm(1, 22050, 16), bytes_of(std::vector<int16_t>(22050, 1000)));
    ASSERT_TRUE(buffer);
    buffer->play(kPlayLooping);
    EXPECT_TRUE(wait_for([&] {
        uint32_t play = 0, write = 0;
        buffer->get_current_position(play, write);
        return play > 0;
    }));
}

TEST(SdlAudioOutput, TheDiskDriverCapturesWhatWasMixed) {
    const std::string file = std::string(KX_TEST_OUTPUT_DIR) + "/sdl_output_capture.raw";
    // An old capture would satisfy the size check below before anything had been mixed.
    std::remove(file.c_str());
    {
        DriverScope scope("disk", file);
        std::shared_ptr<SoundDevice> device;
        ASSERT_EQ(create_sound_device(device), Result::Ok);
        auto buffer = make_buffer(*device, pcm(1, 44100, 16), bytes_of(std::vector<int16_t>(4410, 12000)));
        buffer->set_pan(kPanLeft);
        buffer->play(kPlayLooping);
        ASSERT_TRUE(wait_for([&] {
            std::ifstream in(file, std::ios::binary | std::ios::ate);
            // 44100 / 5 * 4 is 35280 bytes, or 0.2 seconds of 16-bit stereo. Opening at the end
            // makes tellg give the file size.
            return in && in.tellg() >= 44100 / 5 * 4;
        }));
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 44100u / 5 * 4);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // Whatever the driver's latency, and whatever silence it wrote while the
    // buffer was released before the device, the voice is there on the left
    // only.
    size_t voiced = 0;
    for (size_t at = 0; at + 1 < samples.size(); at += 2) {
        ASSERT_EQ(samples[at + 1], 0) << "frame " << at / 2;
        voiced += samples[at] == 12000;
    }
    // At least 4410 frames, half of the minimum captured, must carry the voice.
    EXPECT_GE(voiced, 44100u / 10) << "of " << samples.size() / 2 << " frames";
}

} // namespace
