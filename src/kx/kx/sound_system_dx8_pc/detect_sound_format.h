#pragma once

#include <istream>
#include <mutex>

namespace kx {
namespace sound_system_dx8_pc {

enum class SoundFormat { Unknown, Wave, OggVorbis };

// Ogg Vorbis first, then RIFF WAVE; the stream is left at its start.
SoundFormat detect_sound_format(std::istream& stream);

// Serialises every call into the Ogg Vorbis decoder, whichever thread makes it.
std::mutex& ogg_decoding_mutex();

} // namespace sound_system_dx8_pc
} // namespace kx
