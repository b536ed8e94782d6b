// Per-frame costs of the control tree on a tree the size of a busy screen:
// a cursor move walked through every control, the update walk, and the world
// transforms after the top of the tree moved (what the renderer asks for).
#include "kx/user_interface/BaseButtonControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using kx::mathematics::Vector2f;
using kx::user_interface::BaseButtonControl;
using kx::user_interface::BaseControl;
using kx::user_interface::Message;
using kx::user_interface::UserInterfaceContext;

// A root with `groups` panels of `per_group` buttons each.
std::vector<std::shared_ptr<BaseControl>> build(UserInterfaceContext& context, int groups, int per_group) {
    // Holds the panels and buttons in creation order, without the root: 5 groups of 20 give 5 * 21
    // = 105 controls, 50 groups give 1050.
    std::vector<std::shared_ptr<BaseControl>> all;
    context.root_control()->set_size(Vector2f(1024, 768));
    for (int g = 0; g < groups; ++g) {
        auto panel = std::make_shared<BaseControl>("panel", &context);
        panel->set_size(Vector2f(1024, 64));
        // The panels are 64 high but only 24 apart, so neighbours overlap. The modulo starts again
        // near the top: group 29 lies at 696, group 30 at 720 % 700 = 20.
        panel->set_position(Vector2f(0, static_cast<float>(g * 24 % 700)));
        context.root_control()->add_child(panel);
        all.push_back(panel);
        for (int b = 0; b < per_group; ++b) {
            auto button = std::make_shared<BaseButtonControl>("button", &context);
            button->set_size(Vector2f(48, 48));
            button->set_position(Vector2f(static_cast<float>(b * 50), 8));
            button->click_callback = [] {};
            panel->add_child(button);
            all.push_back(button);
        }
    }
    return all;
}

// The step of 7 shares no factor with 1024, so the cursor meets every column before x repeats.
// With 5 groups the lowest panel ends at 96 + 64 = 160, above the cursor's fixed y of 300; with 50
// groups the cursor also crosses panels and buttons.
void BM_CursorMoveThroughTree(benchmark::State& state) {
    UserInterfaceContext context(nullptr);
    const auto all = build(context, static_cast<int>(state.range(0)), 20);
    int32_t x = 0;
    for (auto _ : state) {
        context.dispatch_message(Message::at(kx::user_interface::kCursorMove, x, 300));
        x = (x + 7) % 1024;
    }
    // Counting controls instead of messages gives a rate per control, so the runs with 5 and 50
    // groups can be compared directly.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_CursorMoveThroughTree)->Arg(5)->Arg(50);

void BM_UpdateWalk(benchmark::State& state) {
    UserInterfaceContext context(nullptr);
    const auto all = build(context, static_cast<int>(state.range(0)), 20);
    for (auto _ : state) context.root_control()->update(0.016f);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_UpdateWalk)->Arg(5)->Arg(50);

// The root gets a new position before each round of queries, so a world transform kept from the
// round before would be out of date.
void BM_WorldTransformsAfterTheTopMoved(benchmark::State& state) {
    UserInterfaceContext context(nullptr);
    const auto all = build(context, static_cast<int>(state.range(0)), 20);
    float y = 0;
    for (auto _ : state) {
        context.root_control()->set_position(Vector2f(0, y));
        y += 1;
        for (const auto& c : all) benchmark::DoNotOptimize(c->world_transform());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_WorldTransformsAfterTheTopMoved)->Arg(5)->Arg(50);

} // namespace

BENCHMARK_MAIN();
