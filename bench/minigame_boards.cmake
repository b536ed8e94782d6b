# The board mini-games' searches; the reference search is Boost Graph's (headers only).
target_link_libraries(${KX_BENCH_TARGET} PRIVATE minigame_boards)
