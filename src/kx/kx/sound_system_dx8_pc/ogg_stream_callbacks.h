#pragma once

#include <vorbis/vorbisfile.h>

namespace kx {
namespace sound_system_dx8_pc {

// Decoder callbacks over a std::istream given as the data source; no close callback.
ov_callbacks ogg_stream_callbacks();

} // namespace sound_system_dx8_pc
} // namespace kx
