// One frame of a busy city: 2,000 frame lists of 16 frames each advance and
// pick their frame (the aim is under 0.5 ms on one core).
#include "cells_game/screen_kit/FrameListControl.h"

#include "../tests/kx/kx/render_system/support/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLists = 2000;
constexpr int kFrames = 16;

void BM_FrameListsOneFrame(benchmark::State& state) {
    std::vector<std::shared_ptr<kx::graphics::BaseTexture>> pictures;
    for (int i = 0; i < kFrames; ++i)
        pictures.push_back(std::make_shared<kx_test::RecordingDevice::Texture>(nullptr, 64, 48));
    std::vector<std::shared_ptr<kx::cells_game::FrameListControl>> lists;
    for (int i = 0; i < kLists; ++i) {
        auto list = std::make_shared<kx::cells_game::FrameListControl>(nullptr, "walker");
        for (const auto& picture : pictures) list->add_frame(picture);
        // Lists of several speeds and phases, as walkers and birds have.
        list->set_frame_times(0.05f + 0.01f * float(i % 7));
        list->elapsed = 0.013f * float(i % 50);
        list->speed = 0.8f + 0.1f * float(i % 5);
        lists.push_back(list);
    }
    for (auto _ : state) {
        for (const auto& list : lists) list->on_update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameListsOneFrame)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
