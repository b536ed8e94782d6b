# The window's end-to-end run draws the window demo's scene through the real
# Direct3D plug-ins, loaded from the program folder (or one without Direct3D 9).
target_link_libraries(${KX_TEST_TARGET} PRIVATE window_demo_scene)
add_dependencies(${KX_TEST_TARGET} kx_dx_9 d3d9 kx_dx_8 d3d8)
