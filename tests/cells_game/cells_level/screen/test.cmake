# The level screen on the program's own data, as the game builds it.
target_link_libraries(${KX_TEST_TARGET} PRIVATE tarvo_app)
add_dependencies(${KX_TEST_TARGET} kx_dx_9 kx_dx_8 d3d9 demo_data_files)
