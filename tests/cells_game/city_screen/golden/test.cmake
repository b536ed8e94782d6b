# The city screen drawn from the program's own data through the real Direct3D 9
# plug-in: the program, its plug-ins and its data are made first.
target_link_libraries(${KX_TEST_TARGET} PRIVATE tarvo_app city_demo_scene)
add_dependencies(${KX_TEST_TARGET} kx_dx_9 kx_dx_8 d3d9 demo_data_files)
