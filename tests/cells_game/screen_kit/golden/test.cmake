# Runs the first level's scenario and draws a scenario dialog from the
# program's own data through the real Direct3D 9 plug-in.
target_link_libraries(${KX_TEST_TARGET} PRIVATE tarvo_app)
add_dependencies(${KX_TEST_TARGET} kx_dx_9 kx_dx_8 d3d9 demo_data_files)
