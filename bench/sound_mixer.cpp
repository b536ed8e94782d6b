// The mixer's cost for one second of 44.1 kHz stereo output with 32 playing voices
// of mixed formats and rates. The counter "real_time_fraction" is the share of one
// core that mixing takes (goal: under 0.01).

#include "platform/sound/Mixer.h"
#include "platform/sound/MixerDevice.h"

#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace platform::sound;

// Declaration order matters: device is built from mixer, so mixer comes first, and on destruction
// the buffers go before both.
struct Voices {
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>(44100);
    MixerDevice device{mixer};
    std::vector<std::shared_ptr<SoundBuffer>> buffers;

    explicit Voices(int count) {
        const uint32_t rates[] = {44100, 22050, 48000, 11025, 32000};
        // Four layouts and five rates share no factor, so the pairs repeat only after 20 voices
        // and 32 voices cover them all. Voice 7 takes layouts[3] and rates[2]: 8-bit stereo at
        // 48000 Hz.
        const uint16_t layouts[][2] = {{1, 16}, {2, 16}, {1, 8}, {2, 8}};
        std::mt19937 random(7);
        for (int i = 0; i < count; ++i) {
            WaveFormat f;
            f.format_tag = kFormatPcm;
            f.channels = layouts[i % 4][0];
            f.bits_per_sample = layouts[i % 4][1];
            f.samples_per_second = rates[i % 5];
            f.block_align = static_cast<uint16_t>(f.channels * f.bits_per_sample / 8);
            f.average_bytes_per_second = f.samples_per_second * f.block_align;
            BufferDescription description;
            description.flags = kBufferCtrlVolume | kBufferCtrlPan;
            // Two seconds in the voice's own format: voice 0 has 44100 * 2 bytes a second, hence
            // 176400 bytes.
            description.buffer_bytes = f.average_bytes_per_second * 2;
            description.format = &f;
            std::shared_ptr<SoundBuffer> buffer;
            device.create_sound_buffer(description, buffer);
            LockedRegion region;
            buffer->lock(0, description.buffer_bytes, region, 0);
            auto* bytes = static_cast<uint8_t*>(region.first);
            for (uint32_t b = 0; b < region.first_bytes; ++b) bytes[b] = static_cast<uint8_t>(random());
            buffer->unlock(region);
            buffer->set_volume(-600 - 100 * (i % 10));
            buffer->set_pan(-5000 + 300 * i);
            // Looping keeps the voices sounding for as many seconds as the benchmark mixes, well
            // past the two seconds each one holds.
            buffer->play(kPlayLooping);
            buffers.push_back(buffer);
        }
    }
};

void BM_MixOneSecondOf32Voices(benchmark::State& state) {
    Voices voices(static_cast<int>(state.range(0)));
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        // One second in the periods the audio output asks for.
        for (uint32_t done = 0; done < 44100; done += 1024) {
            // 43 full periods make 44032 frames, so the last call asks for the remaining 68.
            voices.mixer->mix(out.data(), std::min<uint32_t>(1024, 44100 - done));
        }
        benchmark::DoNotOptimize(out.data());
    }
    // The rate is iterations over time, and the inversion turns it into seconds spent per
    // iteration. An iteration is one second of sound, so 5 ms gives 0.005.
    state.counters["real_time_fraction"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixOneSecondOf32Voices)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kx_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter files results under the bare function name, without the argument 32. A
    // command-line filter can leave the benchmark out, and then no summary is printed.
    const auto found = reporter.counters.find("BM_MixOneSecondOf32Voices");
    if (found != reporter.counters.end() && found->second.count("real_time_fraction")) {
        kx_bench::print_summary("mix 32 voices, mixing time / played time", found->second.at("real_time_fraction"));
    }
    benchmark::Shutdown();
    return 0;
}
