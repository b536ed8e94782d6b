# The golden scenes load the real plug-ins from the program folder.
target_link_libraries(${KX_TEST_TARGET} PRIVATE platform_module platform_gl_context PkgConfig::SDL2)
add_dependencies(${KX_TEST_TARGET} kx_dx_9 kx_dx_8)
kx_add_gl_test(${KX_TEST_TARGET}_gl SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_golden_test.cpp
               LIBS kx_graphics platform_module platform_gl_context PkgConfig::SDL2)
