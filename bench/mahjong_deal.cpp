// Dealing a 144-tile mahjong layout, retries included, and the refresh of the
// free tiles that follows every taken pair.
#include "cells_game/minigames/rules/MahjongBoard.h"
#include "kx/xml_parser/xml_syntax.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using kx::cells_game::MahjongBoard;
using kx::cells_game::SeededRandomSource;

// A 12 x 8 base, a 8 x 6 offset layer over its middle: 144 slots, two groups.
MahjongBoard large_board() {
    std::string text = R"(<root><groups><g name="s01"/><g name="s02"/></groups>)"
                       R"(<layout lx="12" ly="8" lz="2" groups="2" neverlocked="4"><layer offset="false">)";
    for (int x = 0; x < 12; ++x) {
        text += R"(<c offset="false" data="11111111"/>)";
    }
    text += R"(</layer><layer offset="true">)";
    for (int x = 0; x < 12; ++x) {
        text += std::string(R"(<c offset="false" data=")") + (x >= 2 && x < 10 ? "01111110" : "00000000") + "\"/>";
    }
    text += "</layer></layout></root>";
    MahjongBoard board;
    const auto root = kx::xml_parser::read_xml(text);
    if (!board.read_layout(*root, 0).empty() || board.slot_count() != 144) {
        std::fprintf(stderr, "bench layout unreadable\n");
        std::abort();
    }
    return board;
}

std::vector<std::string> symbols() {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("dot" + std::to_string(i));
    }
    for (const char* group : {"s01-", "s02-"}) {
        for (int m = 0; m < 4; ++m) {
            names.push_back(group + std::to_string(m));
        }
    }
    return names;
}

void BM_DealLargestLayout(benchmark::State& state) {
    const MahjongBoard empty = large_board();
    const auto names = symbols();
    uint32_t seed = 0;
    for (auto _ : state) {
        MahjongBoard board = empty;
        SeededRandomSource random(++seed);
        benchmark::DoNotOptimize(board.deal_level(names, random));
    }
}
BENCHMARK(BM_DealLargestLayout)->Unit(benchmark::kMicrosecond);

// The worst and the median deal over 1000 seeds, as counters (milliseconds).
void BM_DealThousandSeeds(benchmark::State& state) {
    const MahjongBoard empty = large_board();
    const auto names = symbols();
    for (auto _ : state) {
        std::vector<double> times;
        for (uint32_t seed = 1; seed <= 1000; ++seed) {
            MahjongBoard board = empty;
            SeededRandomSource random(seed);
            const auto start = std::chrono::steady_clock::now();
            const bool dealt = board.deal_level(names, random);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (!dealt) {
                state.SkipWithError("a seed failed to deal");
                return;
            }
        }
        std::sort(times.begin(), times.end());
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["worst_ms"] = times.back();
    }
}
BENCHMARK(BM_DealThousandSeeds)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FreeTileRefresh144(benchmark::State& state) {
    MahjongBoard board = large_board();
    SeededRandomSource random(1);
    if (!board.deal_level(symbols(), random)) {
        state.SkipWithError("deal failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.refresh());
    }
}
BENCHMARK(BM_FreeTileRefresh144)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
