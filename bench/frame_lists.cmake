# Frame lists advancing and choosing their frames.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE cells_game)
