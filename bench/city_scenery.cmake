# The city's depth sort, walker routes and a frame of city scenery updates.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE cells_game)
