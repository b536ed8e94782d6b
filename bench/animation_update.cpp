// One update of an animation instance that binds 500 controls to the third
// level of a track tree, 30 keys in every key track, transforms, size,
// discrete colours and visibility applied (flags 81 + 8). Aim: under 1 ms.
#include "kx/base_game/AnimationInstance.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace kx::base_game;
using kx::image::Color4f;
using kx::mathematics::Matrix4x4f;
using kx::mathematics::Vector2f;

// Thirty keys 0.1 s apart lie at 0, 0.1 and so on up to 2.9 s.
constexpr int kKeys = 30;
constexpr float kKeyStep = 0.1f;

// Builds one track with a key of each kind at every step. The seed shifts the values, so tracks
// with different seeds mostly differ while each run gets the same data.
std::shared_ptr<HierarchyAnimationTrack> keyed(const std::string& name, int seed) {
    auto t = std::make_shared<HierarchyAnimationTrack>(name);
    t->set_pivot(Vector2f(4, 4));
    t->set_base_size(Vector2f(32, 32));
    for (int k = 0; k < kKeys; ++k) {
        const float time = k * kKeyStep;
        // Runs from 0 to 0.16, which keeps the scales between 0.84 and 1.16.
        const float a = 0.01f * float((seed + k) % 17);
        Matrix4x4f m = Matrix4x4f::scaling(1.0f + a, 1.0f - a);
        // The fourth row holds the translation: seed 5 and key 2 give x = 7 and y = 3.
        m(3, 0) = float(seed % 40 + k);
        m(3, 1) = float(seed % 30 - k);
        t->add_transform_key(m, time);
        t->add_colour_multiply_key(Color4f(1, 1 - a, 1, 1 - a), time);
        t->add_colour_add_key(Color4f(a, 0, 0, 0), time);
        // Hides the track at keys 3, 10, 17 and 24.
        t->add_visibility_key(k % 7 != 3, time);
    }
    // Ends the track at its last key, 29 x 0.1 = 2.9 s.
    t->set_own_length((kKeys - 1) * kKeyStep);
    return t;
}

void BM_InstanceUpdate500Controls(benchmark::State& state) {
    // Declared first and so destroyed last, as the controls keep a raw pointer to it.
    kx::user_interface::UserInterfaceContext ui(nullptr);
    auto animation = std::make_shared<Animation>();
    std::vector<std::string> leaves;
    // 10 top tracks, 5 children each, 10 grandchildren each: 500 leaves on the third level.
    for (int i = 0; i < 10; ++i) {
        auto top = keyed("top" + std::to_string(i), i);
        for (int j = 0; j < 5; ++j) {
            auto mid = keyed("mid" + std::to_string(j), i * 5 + j);
            for (int k = 0; k < 10; ++k) {
                // Leaf names repeat under each parent, so binding needs the full names gathered
                // below. The seeds do not repeat: i = 1, j = 2, k = 3 gives 73, and the range is 0
                // to 499.
                auto leaf = keyed("leaf" + std::to_string(k), i * 50 + j * 10 + k);
                mid->add_child(leaf, 0.05f * float(k));
            }
            top->add_child(mid, 0.1f);
        }
        // The full names are read after the tree is complete, when each leaf has its parents.
        animation->add_track(top);
        for (const auto& mid : top->children())
            for (const auto& leaf : mid.track->children()) leaves.push_back(leaf.track->full_name());
    }
    auto instance = std::make_shared<AnimationInstance>(animation);
    instance->apply_flags = kApplyDefault | kApplySize;
    std::vector<std::shared_ptr<kx::user_interface::BaseControl>> controls;
    for (const std::string& name : leaves) {
        auto control = std::make_shared<kx::user_interface::BaseControl>(name, &ui);
        ui.root_control()->add_child(control);
        // An error set here makes the timed loop below end without an iteration.
        if (!instance->bind(name, control)) state.SkipWithError("a leaf track was not found");
        controls.push_back(control);
    }
    instance->playing = true;
    const float length = animation->length();
    float t = 0.0f;
    for (auto _ : state) {
        // Time and playing are set anew, so no iteration depends on where the last update left the
        // instance.
        instance->time = t;
        instance->playing = true;
        instance->update(1.0f / 60.0f);
        // Wrapping 0.1 s before the end leaves room for the 1/60 s step. The stride of 0.0173 s is
        // no divisor of the key step, so the updates fall at varied places between keys.
        t = std::fmod(t + 0.0173f, length - 0.1f);
    }
    // Reports the number of bound controls, 10 x 5 x 10 = 500, beside the time.
    state.counters["controls"] = double(controls.size());
}
BENCHMARK(BM_InstanceUpdate500Controls)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
