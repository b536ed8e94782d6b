# Advancing an animation instance that drives a screenful of controls.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE kx_base_game)
