// Links: kx_sound
// A sound file (WAVE or Ogg Vorbis, told apart by the content) loaded as a
// sound effect is, all at once, and as music is, block by block.
#include "support/fuzz_support.h"

#include "kx/Exception.h"
#include "kx/sound_system_dx8_pc/MemoryBuffer.h"
#include "kx/sound_system_dx8_pc/StreamedBuffer.h"

#include <exception>

namespace {

// Music blocks asked for before giving up on a stream that never ends.
constexpr int kBlocks = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        kx::sound_system_dx8_pc::MemoryBuffer effect(kx_fuzz::stream_of(data, size));
        effect.prepare();
        KX_FUZZ_CHECK(effect.read_bytes() == effect.data_bytes());
    } catch (const kx::Exception&) {
        return 0;
    }
    try {
        kx::sound_system_dx8_pc::StreamedBuffer music(kx_fuzz::stream_of(data, size));
        music.prepare();
        for (int i = 0; i < kBlocks; ++i) music.next_block();
        music.restart_block(music.chunk_bytes());
    } catch (const kx::Exception&) {
    }
    return 0;
}
