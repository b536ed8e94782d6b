/*
 * Checks how sound devices register themselves and how sounds are handed out by name, type and
 * device index. The fixture wires a recording output to one device, puts a few files in memory and
 * registers one context for the four sound types in a fresh global manager. The get_ helpers then
 * go through that manager, while some tests ask the context directly to see what it holds. Since
 * the manager and the device table are global, the fixture needs device entry 0 to be free and
 * restores the earlier manager when it is done.
 */
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/sound_system/BaseSound3D.h"
#include "kx/sound_system/SoundResourceContext.h"
#include "kx/sound_system/sound_resources.h"
#include "kx/sound_system_dx8_pc/DX8SoundDevice.h"
#include "platform/sound/RecordingSoundDevice.h"

#include "support/MemoryStreams.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

using namespace sound_files;
namespace rm = kx::resource_manager;
namespace ps = platform::sound;
using kx::sound_system_dx8_pc::DX8SoundDevice;

namespace {

// Reports NoDriver and leaves the output pointer untouched, so a device can be built and take an
// index without anything to play on.
DX8SoundDevice::OutputFactory no_output() {
    return [](std::shared_ptr<ps::SoundDevice>&) { return ps::Result::NoDriver; };
}

// Destroying a device empties its entry without moving the others: after entry 0 is released the
// second device stays at 1, and the third fills the gap at 0 instead of taking 2.
TEST(SoundDeviceRegistry, DevicesTakeTheFirstFreeEntry) {
    auto first = std::make_unique<DX8SoundDevice>(nullptr, no_output());
    auto second = std::make_unique<DX8SoundDevice>(nullptr, no_output());
    EXPECT_EQ(first->index(), 0);
    EXPECT_EQ(second->index(), 1);
    EXPECT_EQ(kx::sound_system::sound_devices()[1], second.get());
    first.reset();
    EXPECT_EQ(kx::sound_system::sound_devices()[0], nullptr);
    auto third = std::make_unique<DX8SoundDevice>(nullptr, no_output());
    EXPECT_EQ(third->index(), 0);
    EXPECT_TRUE(third->supports_3d());
}

struct SoundResourcesFixture : ::testing::Test {
    // Declared before the device because members are built in order: the factory lambda copies
    // this pointer, so it has to exist by the time the device asks for its output.
    std::shared_ptr<ps::RecordingSoundDevice> output = std::make_shared<ps::RecordingSoundDevice>(22050);
    std::unique_ptr<DX8SoundDevice> device = std::make_unique<DX8SoundDevice>(
        nullptr, [this](std::shared_ptr<ps::SoundDevice>& out) {
            out = output;
            return ps::Result::Ok;
        });
    std::shared_ptr<MemoryStreams> streams = std::make_shared<MemoryStreams>();
    std::shared_ptr<kx::sound_system::SoundResourceContext> context =
        std::make_shared<kx::sound_system::SoundResourceContext>(streams);
    // Taken during construction, before SetUp installs the test's own manager, so that TearDown
    // can put it back.
    std::shared_ptr<rm::ResourceContextManager> previous = rm::resource_context_manager();

    void SetUp() override {
        // The resource ids in these tests name device 0, so another device still alive in the
        // table would make every lookup miss.
        ASSERT_EQ(device->index(), 0);
        auto manager = std::make_shared<rm::ResourceContextManager>(streams);
        for (int32_t type : {rm::Sound2D, rm::StreamedSound2D, rm::Sound3D, rm::StreamedSound3D}) {
            manager->set_context(type, context);
        }
        rm::set_resource_context_manager(manager);
        streams->put("sfx/click.wav", make_wave(pcm_format(1, 22050, 16), bytes_of(tone(22050, 1, 2205, 440, 0.5))));
        streams->put("themes/theme.ogg", make_ogg(2, 22050, tone(22050, 2, 22050, 440, 0.5)));
        streams->put("broken.wav", "RIFF\x10\0\0\0WAVEfmt garbage");
    }
    void TearDown() override { rm::set_resource_context_manager(previous); }
};

TEST_F(SoundResourcesFixture, EachNameAndTypeIsOneSharedSound) {
    auto effect = kx::sound_system::get_sound_2d("sfx/click.wav");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect, kx::sound_system::get_sound_2d("sfx/click.wav"));
    EXPECT_FALSE(effect->streamed());
    EXPECT_EQ(effect->id(), rm::ResourceId("sfx/click.wav", rm::Sound2D, 0));
    // The size is that of the whole file, headers included: 2205 frames of 2 bytes plus 44 bytes
    // of headers make 4454.
    EXPECT_EQ(effect->size(), make_wave(pcm_format(1, 22050, 16), bytes_of(tone(22050, 1, 2205, 440, 0.5))).size());

    auto streamed = kx::sound_system::get_streamed_sound_2d("sfx/click.wav");
    ASSERT_TRUE(streamed);
    EXPECT_NE(streamed, effect);
    EXPECT_TRUE(streamed->streamed());

    auto music = kx::sound_system::get_streamed_sound_2d("themes/theme.ogg");
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->length(), 1.0f, 1e-6);

    auto positioned = std::dynamic_pointer_cast<kx::sound_system::BaseSound3D>(
        rm::get_resource(rm::ResourceId("sfx/click.wav", rm::Sound3D, 0)));
    ASSERT_TRUE(positioned);
    EXPECT_FALSE(positioned->streamed());
}

// A failed request must leave no entry behind, otherwise a file supplied later would stay hidden
// behind the earlier failure. The device case uses index 7 while only entry 0 is taken.
TEST_F(SoundResourcesFixture, WhatCannotBeHadIsEmptyAndNotKept) {
    const struct {
        const char* what;
        rm::ResourceId id;
    } cases[] = {
        {"missing file", {"sfx/none.wav", rm::Sound2D, 0}},
        {"undecodable file", {"broken.wav", rm::Sound2D, 0}},
        {"stereo file as a 3D sound", {"themes/theme.ogg", rm::Sound3D, 0}},
        {"unregistered device", {"sfx/click.wav", rm::Sound2D, 7}},
        {"type the context does not make", {"sfx/click.wav", rm::SegmentSize, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(context->get(c.id));
        EXPECT_FALSE(context->contains(c.id));
    }
    // A file that appears later is found by the next request.
    streams->put("sfx/none.wav", make_wave(pcm_format(1, 22050, 16), bytes_of({1, 2, 3})));
    EXPECT_TRUE(kx::sound_system::get_sound_2d("sfx/none.wav"));
}

// Removal drops the context's reference only; the caller's shared pointer keeps the sound usable.
TEST_F(SoundResourcesFixture, DroppingTheDevicesSoundsLeavesHoldersTheirs) {
    auto effect = kx::sound_system::get_sound_2d("sfx/click.wav");
    context->remove_device_resources(0);
    EXPECT_FALSE(context->contains(effect->id()));
    effect->play();
    // The old sound is still held here, so the new one cannot reuse its address and the comparison
    // really tells two objects apart.
    EXPECT_NE(kx::sound_system::get_sound_2d("sfx/click.wav"), effect);
}

} // namespace
