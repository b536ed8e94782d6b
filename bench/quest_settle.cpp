// The quest board settling after a removal: balls and two items fall, an item
// is collected, the columns refill and the next item appears. Each run starts
// from a copy of the same board; the copy is part of the measured time.
#include "cells_game/rules/board_games/QuestBoard.h"

#include <benchmark/benchmark.h>

namespace {

using kx::cells_game::QuestBoard;
using kx::cells_game::SeededRandomSource;
using Cell = QuestBoard::Cell;

QuestBoard prepared_board() {
    SeededRandomSource random(5);
    QuestBoard board;
    board.add_quest_item("gold", 4, random);
    QuestBoard::Changes changes;
    board.start(random, changes);
    board.place_item("silver", 9, 2);
    board.place_item("paint", 1, 10);
    // A band of removed balls under both items and across the middle.
    for (int32_t x = 0; x < 12; ++x) {
        for (int32_t y = 6; y < 9; ++y) board.clear_cell(Cell(x, y));
    }
    board.clear_cell(Cell(1, 11));
    return board;
}

void BM_quest_settle(benchmark::State& state) {
    const QuestBoard prepared = prepared_board();
    uint32_t seed = 1;
    for (auto _ : state) {
        QuestBoard board = prepared;
        SeededRandomSource random(seed++);
        QuestBoard::Changes changes;
        board.settle(random, changes);
        board.find_groups();
        benchmark::DoNotOptimize(changes);
    }
}
BENCHMARK(BM_quest_settle);

} // namespace

BENCHMARK_MAIN();
