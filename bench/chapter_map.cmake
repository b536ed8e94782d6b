# The chapter map on the program's own data, drawn through the Direct3D 9 plug-in headless.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE tarvo_app)
target_compile_definitions(${KX_BENCH_TARGET} PRIVATE KX_BIN_DIR="${KX_OUTPUT_DIR}")
add_dependencies(${KX_BENCH_TARGET} kx_dx_9 kx_dx_8 d3d9 demo_data_files)
