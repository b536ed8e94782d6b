// Dealing a 144-tile mahjong layout and the largest shipped one, retries
// included, and the refresh of the free tiles that follows every taken pair.
#include "cells_game/rules/picture_games/MahjongBoard.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using kx::cells_game::MahjongBoard;
using kx::cells_game::SeededRandomSource;

// A 12 x 8 base, a 8 x 6 offset layer over its middle: 144 slots, two groups.
MahjongBoard large_board() {
    // The base gives 12 columns of 8 filled slots, 96 in all, and the offset layer gives 8 columns
    // of 6, another 48, which adds up to the 144 checked below.
    std::string text = R"(<root><groups><g name="s01"/><g name="s02"/></groups>)"
                       R"(<layout lx="12" ly="8" lz="2" groups="2" neverlocked="4"><layer offset="false">)";
    for (int x = 0; x < 12; ++x) {
        text += R"(<c offset="false" data="11111111"/>)";
    }
    text += R"(</layer><layer offset="true">)";
    for (int x = 0; x < 12; ++x) {
        // Columns 0, 1, 10 and 11 hold no tile but are still written as zeros, so both layers list
        // 12 columns of 8 places.
        text += std::string(R"(<c offset="false" data=")") + (x >= 2 && x < 10 ? "01111110" : "00000000") + "\"/>";
    }
    text += "</layer></layout></root>";
    MahjongBoard board;
    const auto root = kx::xml_parser::read_xml(text);
    // An empty result from read_layout means success. There is no benchmark state to report to
    // here, so a mismatch ends the program before anything is timed.
    if (!board.read_layout(*root, 0).empty() || board.slot_count() != 144) {
        std::fprintf(stderr, "bench layout unreadable\n");
        std::abort();
    }
    return board;
}

// Gives 48 names: dot0 to dot39, then four for each group, such as s01-0 to s01-3, whose prefixes
// repeat the group names in large_board.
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
    // The layout is parsed once and copied in each iteration, because dealing changes the board;
    // here the copy counts towards the measured time.
    const MahjongBoard empty = large_board();
    const auto names = symbols();
    uint32_t seed = 0;
    for (auto _ : state) {
        MahjongBoard board = empty;
        // Each iteration deals another seed, starting from 1, so the mean covers many different
        // deals instead of one lucky or unlucky one.
        SeededRandomSource random(++seed);
        benchmark::DoNotOptimize(board.deal_level(names, random));
    }
}
BENCHMARK(BM_DealLargestLayout)->Unit(benchmark::kMicrosecond);

// The worst and the median deal over 1000 seeds, as counters (milliseconds).
void deal_thousand_seeds(benchmark::State& state, const MahjongBoard& empty, const std::vector<std::string>& names) {
    for (auto _ : state) {
        std::vector<double> times;
        for (uint32_t seed = 1; seed <= 1000; ++seed) {
            // The copy and the random source are made before the clock starts, so the noted times
            // hold the deal alone.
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
        // With 1000 sorted times this is index 500, the upper of the two middle values.
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["worst_ms"] = times.back();
    }
}

void BM_DealThousandSeeds(benchmark::State& state) { deal_thousand_seeds(state, large_board(), symbols()); }
// One iteration already deals all 1000 seeds, and the counters are computed inside it.
BENCHMARK(BM_DealThousandSeeds)->Iterations(1)->Unit(benchmark::kMillisecond);

std::shared_ptr<kx::xml_parser::XMLNode> data_source(const std::string& path) {
    std::ifstream in(std::string(KX_DATA_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return kx::xml_parser::read_xml(text.str());
}

// The largest layout the game ships (its third level) with the shipped symbol pictures.
void BM_DealShippedLargestLayout(benchmark::State& state) {
    MahjongBoard board;
    const auto root = data_source("xml/common/mahjong.xml");
    const auto scene = data_source("scenes/symbols.xml");
    // Both roots are tested for null before the layout is read, since the test stops at the first
    // failure.
    if (!root || !scene || !board.read_layout(*root, 2).empty()) {
        state.SkipWithError("the shipped layout is unreadable");
        return;
    }
    std::vector<std::string> names;
    for (const auto& item : scene->children()) names.push_back(item->attribute_string("name", ""));
    deal_thousand_seeds(state, board, names);
    state.counters["slots"] = board.slot_count();
}
BENCHMARK(BM_DealShippedLargestLayout)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FreeTileRefresh144(benchmark::State& state) {
    MahjongBoard board = large_board();
    SeededRandomSource random(1);
    // Dealt once outside the loop. No pair is taken between refreshes, so the time stands for a
    // full board.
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
