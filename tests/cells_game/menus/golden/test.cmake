# Draws the start screens from the program's own data through the real
# Direct3D plug-ins: the program, its plug-ins and its data are made first.
target_link_libraries(${KX_TEST_TARGET} PRIVATE tarvo_app)
add_dependencies(${KX_TEST_TARGET} kx_dx_9 kx_dx_8 d3d9 d3d8 demo_data_files)
