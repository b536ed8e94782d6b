# A late game's player data saved into and read from a real profile file.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE cells_game)
target_compile_definitions(${KX_BENCH_TARGET} PRIVATE KX_DATA_SOURCE_DIR="${PROJECT_SOURCE_DIR}/data_src")
