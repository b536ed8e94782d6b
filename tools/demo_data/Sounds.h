#pragma once

#include "DataSet.h"

#include <string>
#include <vector>

namespace demo_data {

// Sound effects (short enveloped tones with a little noise, as 16-bit WAVE)
// and looping music themes (chord progressions encoded as Ogg Vorbis), from
// data_src/sounds/sounds.xml.
void make_sounds(const std::string& sources, DataSet& data);

// Mono 16-bit samples as a RIFF WAVE file.
std::string wave_file(const std::vector<float>& samples, int rate);
// Mono samples as an Ogg Vorbis file.
std::string ogg_file(const std::vector<float>& samples, int rate);

} // namespace demo_data
