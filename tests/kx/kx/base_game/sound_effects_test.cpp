/*
 * Plays sound effects by name through a DX8SoundDevice whose output is a recording device, and
 * compares the exact calls that arrive there. SetUp installs a resource manager that finds one
 * generated wave file in memory, so get_sound and play_sound need no sound file on disk. TearDown
 * puts the earlier process-wide manager back.
 */
#include "kx/base_game/sound_effects.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/sound_system/SoundResourceContext.h"
#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"
#include "platform/sound/RecordingSoundDevice.h"

#include "../sound_system/support/MemoryStreams.h"
#include "../sound_system/support/sound_files.h"

#include <gtest/gtest.h>

using namespace sound_files;
namespace rm = kx::resource_manager;
namespace ps = platform::sound;

namespace {

struct EffectsFixture : ::testing::Test {
    std::shared_ptr<ps::RecordingSoundDevice> output = std::make_shared<ps::RecordingSoundDevice>(22050);
    // The callback hands over the recording output; output is declared first so that it exists
    // whenever the callback runs.
    std::unique_ptr<kx::sound_system_dx8_pc::DX8SoundDevice> device =
        std::make_unique<kx::sound_system_dx8_pc::DX8SoundDevice>(nullptr, [this](std::shared_ptr<ps::SoundDevice>& out) {
            out = output;
            return ps::Result::Ok;
        });
    std::shared_ptr<MemoryStreams> streams = std::make_shared<MemoryStreams>();
    // Taken while the fixture is constructed, before SetUp replaces the manager.
    std::shared_ptr<rm::ResourceContextManager> previous = rm::resource_context_manager();

    void SetUp() override {
        auto manager = std::make_shared<rm::ResourceContextManager>(streams);
        manager->set_context(rm::Sound2D, std::make_shared<kx::sound_system::SoundResourceContext>(streams));
        rm::set_resource_context_manager(manager);
        streams->put("sfx/sfx_button.wav", make_wave(pcm_format(1, 22050, 16), bytes_of(tone(22050, 1, 2205, 440, 0.5))));
    }
    void TearDown() override { rm::set_resource_context_manager(previous); }
};

TEST_F(EffectsFixture, AnEffectRestartsOnceAtTheEffectsVolume) {
    EXPECT_EQ(kx::base_game::sfx_volume(), 1.0f);
    auto loaded = kx::base_game::get_sound("sfx/sfx_button.wav");
    ASSERT_TRUE(loaded);
    // Looping is switched on here so that the check below shows play_sound switching it off.
    loaded->set_looping(true);
    // Drops whatever loading recorded, leaving the calls of the two plays.
    output->clear_calls();
    auto played = kx::base_game::play_sound(0.25f, "sfx/sfx_button.wav");
    EXPECT_EQ(played, loaded);
    EXPECT_FALSE(played->looping());
    kx::base_game::play_sound(0.25f, "sfx/sfx_button.wav");
    const std::vector<std::string> once = {"#1 set_volume -3750", "#1 stop", "#1 set_current_position 0",
                                           "#1 play 0"};
    // The second play repeats the same four calls on the same #1, so the sound is rewound and not
    // loaded again.
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(output->calls(), twice);
}

TEST_F(EffectsFixture, AMissingEffectPlaysNothing) {
    output->clear_calls();
    EXPECT_FALSE(kx::base_game::play_sound(kx::base_game::sfx_volume(), "sfx/none.wav"));
    EXPECT_FALSE(kx::base_game::get_sound("sfx/none.wav"));
    EXPECT_TRUE(output->calls().empty());
}

} // namespace
