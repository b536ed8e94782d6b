# The city's people draws and the architect's runs on a full 60 x 60 city.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE cells_game)
