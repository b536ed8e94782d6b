# The building context menu of the city screen on the full demo city.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE city_demo_scene tarvo_app)
add_dependencies(${KX_BENCH_TARGET} kx_dx_9 kx_dx_8 d3d9 demo_data_files)
