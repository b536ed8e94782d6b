# The quest board's settle after a removal (goal: under 50 µs on one core).
target_link_libraries(${KX_BENCH_TARGET} PRIVATE minigame_boards)
