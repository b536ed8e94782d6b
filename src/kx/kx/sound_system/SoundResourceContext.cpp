/*
 * Makes a sound in three steps: open the id's stream, find the device by the id's index, and let
 * that device create an object which load then fills. A step that yields nothing ends in an empty
 * pointer.
 */
#include "kx/sound_system/SoundResourceContext.h"

#include "kx/Exception.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/resource_manager/stream_length.h"
#include "kx/sound_system/BaseSound2D.h"
#include "kx/sound_system/BaseSound3D.h"
#include "kx/sound_system/BaseSoundDevice.h"

namespace kx {
namespace sound_system {

namespace rm = resource_manager;

namespace {

// A template because the 2D and 3D sounds have load_sound and set_streamed in separate classes,
// not in a shared base.
template <class Sound>
std::shared_ptr<rm::BaseResource> load(std::shared_ptr<Sound> sound, const rm::ResourceId& id,
                                       const std::shared_ptr<std::istream>& stream, bool streamed) {
    if (!sound) {
        return {};
    }
    sound->set_id(id);
    sound->set_streamed(streamed);
    sound->set_size(rm::stream_length(*stream));
    try {
        sound->load_sound(stream, streamed);
    } catch (const Exception&) {
        return {};
    }
    return sound;
}

} // namespace

SoundResourceContext::~SoundResourceContext() = default;

std::shared_ptr<rm::BaseResource> SoundResourceContext::on_create_resource(const rm::ResourceId& id) {
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    if (!stream) {
        return {};
    }
    const std::vector<BaseSoundDevice*>& devices = sound_devices();
    // An index past the end gives null, as does the entry of a destroyed device. With one device
    // registered, id.device 1 is already past the end.
    BaseSoundDevice* device = id.device < devices.size() ? devices[id.device] : nullptr;
    if (device == nullptr) {
        return {};
    }
    switch (id.type) {
    case rm::Sound2D:
    case rm::StreamedSound2D:
        return load(device->create_sound_2d(), id, stream, id.type == rm::StreamedSound2D);
    case rm::Sound3D:
    case rm::StreamedSound3D:
        return load(device->create_sound_3d(), id, stream, id.type == rm::StreamedSound3D);
    default:
        return {};
    }
}

} // namespace sound_system
} // namespace kx
