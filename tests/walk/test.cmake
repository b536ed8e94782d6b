# The headless walk through the real program body: named tarvo_walk, it
# drives the game with SDL events and needs the program's plug-ins and data.
target_link_libraries(${KX_TEST_TARGET} PRIVATE tarvo_app window_demo_scene)
set_target_properties(${KX_TEST_TARGET} PROPERTIES OUTPUT_NAME tarvo_walk)
add_dependencies(${KX_TEST_TARGET} kx_dx_9 kx_dx_8 d3d9 demo_data_files)
# The walks keep their own small helpers under the same names: one file at a time.
set_target_properties(${KX_TEST_TARGET} PROPERTIES UNITY_BUILD OFF)
# Each walk takes seconds: one process each, started before the short tests.
set(KX_TEST_GROUP_SIZE 1)
set(KX_TEST_COST 100)
