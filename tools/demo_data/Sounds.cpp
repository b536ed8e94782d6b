/*
 * Synthesises short effects and chord themes from an XML list and stores them in the data set as
 * WAVE and Ogg Vorbis files. Each entry passes through two stages: a generator fills a mono float
 * buffer at one fixed rate, then a writer encodes it. The noise starts from a fixed seed in each
 * effect, so equal settings give equal samples.
 */
#include "Sounds.h"

#include "Generator.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace demo_data {

namespace {

// Generators and writers must agree on this rate, or the sounds would play at the wrong pitch and
// speed.
constexpr int kRate = 22050;

// Writes the low byte first whatever the host's byte order, as RIFF requires.
void put16(std::string& out, uint32_t v) {
    out += char(v & 255);
    out += char((v >> 8) & 255);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A note name ("A4", "C#3", "Bb2") as a frequency.
double note_frequency(const std::string& name) {
    // Indexed by letter from A, but counted in semitones from C, because octave numbers change at
    // C and not at A.
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw DataError("bad note \"" + name + "\"");
    int semitone = kSteps[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') { ++semitone; ++i; }
    else if (name[i] == 'b') { --semitone; ++i; }
    const int octave = std::atoi(name.c_str() + i);
    // A is 9 semitones above C, so A4 comes to 0 and gives 440 Hz. "Bb2" is 11 - 1 = 10, then 10 -
    // 9 - 24 = -23, about 116.5 Hz.
    const int from_a4 = semitone - 9 + (octave - 4) * 12;
    return 440.0 * std::pow(2.0, from_a4 / 12.0);
}

std::vector<float> effect(const kx::xml_parser::XMLNode& spec) {
    const double length = spec.attribute_float("length", 0.15f);
    const double decay = spec.attribute_float("decay", 25.0f);
    const double noise = spec.attribute_float("noise", 0.0f);
    std::vector<double> tones;
    std::istringstream list(spec.attribute_string("tones", "880"));
    for (double f; list >> f;) tones.push_back(f);
    // Rounds down to whole samples, so t stays below the length and the tail factor never turns
    // negative.
    std::vector<float> samples(size_t(length * kRate));
    uint32_t seed = 12345;
    for (size_t n = 0; n < samples.size(); ++n) {
        const double t = double(n) / kRate;
        double v = 0;
        // Divided by the number of tones, so a longer list does not get louder.
        for (double f : tones) v += std::sin(2 * M_PI * f * t) / double(tones.size());
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits of the generator's state are scaled to the range from -1 up to just
        // under 1.
        v += noise * (double(seed >> 8) / double(1 << 24) * 2 - 1);
        // Rises over the first 4 ms and falls over the last 10 ms. Without these ramps the sound
        // would start or stop with a jump, heard as a click.
        const double attack = std::min(1.0, t / 0.004);
        const double tail = std::min(1.0, (length - t) / 0.01);
        samples[n] = float(0.6 * v * attack * tail * std::exp(-decay * t));
    }
    return samples;
}

// Each chord fades in and out within its own span, so the end meets the start.
std::vector<float> theme(const kx::xml_parser::XMLNode& spec) {
    const double chord_length = spec.attribute_float("chord", 1.0f);
    std::vector<std::vector<double>> chords;
    std::istringstream list(spec.attribute_string("chords", ""));
    // Chords are parted by "|" and their notes by spaces: "A3 C4 E4 | F3 A3 C4" makes two chords.
    // The first note of each also sets its bass.
    for (std::string chord; std::getline(list, chord, '|');) {
        std::istringstream notes(chord);
        std::vector<double> frequencies;
        for (std::string note; notes >> note;) frequencies.push_back(note_frequency(note));
        if (frequencies.empty()) throw DataError("empty chord in a theme");
        chords.push_back(frequencies);
    }
    if (chords.empty()) throw DataError("a theme without chords");
    // Every chord gets the same whole number of samples. At 1 second that is 22050, so four chords
    // make 88200.
    const size_t span = size_t(chord_length * kRate);
    std::vector<float> samples(span * chords.size());
    for (size_t c = 0; c < chords.size(); ++c) {
        for (size_t n = 0; n < span; ++n) {
            const double t = double(n) / kRate;
            // An 80 ms rise and a 250 ms fall, multiplied. In a chord shorter than both together
            // they overlap, and it never reaches full level.
            const double envelope = std::min(1.0, t / 0.08) * std::min(1.0, (chord_length - t) / 0.25);
            double v = 0;
            for (size_t k = 0; k < chords[c].size(); ++k) {
                const double f = chords[c][k];
                // The second sine is the overtone an octave up, at 0.3 of the strength. With the
                // bass, v stays within 1.7, so the factor 0.35 below keeps samples under 0.6,
                // clear of clipping.
                v += (std::sin(2 * M_PI * f * t) + 0.3 * std::sin(4 * M_PI * f * t)) / double(chords[c].size());
            }
            // A soft bass an octave under the chord's root, pulsing twice per chord.
            v += 0.4 * std::sin(M_PI * chords[c][0] * t) * (0.6 + 0.4 * std::cos(4 * M_PI * t / chord_length));
            samples[c * span + n] = float(0.35 * v * std::max(0.0, envelope));
        }
    }
    return samples;
}

} // namespace

std::string wave_file(const std::vector<float>& samples, int rate) {
    std::string out = "RIFF";
    // RIFF counts the bytes after this field: the 44-byte header less its first 8, plus two bytes
    // per sample.
    put32(out, uint32_t(36 + samples.size() * 2));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);   // PCM
    put16(out, 1);   // mono
    put32(out, uint32_t(rate));
    // Bytes per second, then two bytes per mono frame and 16 bits per sample. These must match the
    // sample loop below.
    put32(out, uint32_t(rate * 2));
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, uint32_t(samples.size() * 2));
    for (float s : samples) {
        // Clamped before scaling, as a louder value would wrap round in 16 bits and crackle. 1.0
        // becomes 32767 and -1.0 becomes -32767.
        const long v = std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767.0f);
        put16(out, uint32_t(int16_t(v)) & 0xFFFF);
    }
    return out;
}

std::string ogg_file(const std::vector<float>& samples, int rate) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, 0.2f) != 0) throw DataError("the Vorbis encoder refused its settings");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::string out;
    ogg_page page;
    // Moves finished pages to the output. Flushing forces out a partly filled page too, while the
    // plain form waits until a page is full. The page points into the stream's own memory, so its
    // bytes are copied before the next call.
    auto flush_pages = [&](bool all) {
        while (all ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
        }
    };
    ogg_packet header, header_comment, header_code;
    // The three header packets must come first and in this order, or a decoder cannot set itself
    // up.
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    // Forced out here so that the audio begins on a fresh page, as the Vorbis format demands.
    flush_pages(true);
    constexpr size_t kChunk = 4096;
    for (size_t at = 0; at <= samples.size(); at += kChunk) {
        const size_t n = std::min(kChunk, samples.size() - std::min(at, samples.size()));
        if (n) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            std::memcpy(buffer[0], samples.data() + at, n * sizeof(float));
        }
        vorbis_analysis_wrote(&dsp, int(n));  // 0 marks the end
        ogg_packet packet;
        // A chunk may yield no block or several, so the encoder is drained before more samples go
        // in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                flush_pages(false);
            }
        }
        if (n == 0) break;
    }
    flush_pages(true);
    // The info goes last, since the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void make_sounds(const std::string& sources, DataSet& data) {
    const std::string list = sources + "/sounds/sounds.xml";
    const auto root = read_source_xml(list);
    for (const auto& spec : root->children()) {
        const std::string name = spec->attribute_string("name", "");
        if (name.empty()) throw DataError(list + ": a sound without a name");
        if (spec->name() == "effect") {
            // The name is used as given, so the list must supply the file extension that fits the
            // format: WAVE for effects, Ogg for themes.
            data.add_archive_file(folders::kSounds + name, wave_file(effect(*spec), kRate));
        } else if (spec->name() == "theme") {
            data.add_archive_file(folders::kSounds + name, ogg_file(theme(*spec), kRate));
        } else {
            throw DataError(list + ": unknown sound kind <" + spec->name() + ">");
        }
    }
}

} // namespace demo_data
