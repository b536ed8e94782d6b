# Building a UI scene's picture controls and hit-testing them through their masks.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE kx_base_game)
