# The program's start, one process per run, and the demo-data generator's time.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE tarvo_app)
target_compile_definitions(${KX_BENCH_TARGET} PRIVATE KX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KX_BIN_DIR="${KX_OUTPUT_DIR}")
add_dependencies(${KX_BENCH_TARGET} tarvo_release demo_data)
