# Draws control trees through the real plug-ins, loaded from the program folder.
set(golden_libs kx_base_game kx_user_interface kx_graphics platform_module PkgConfig::SDL2)
target_link_libraries(${KX_TEST_TARGET} PRIVATE ${golden_libs})
add_dependencies(${KX_TEST_TARGET} kx_dx_9 kx_dx_8)
kx_add_gl_test(${KX_TEST_TARGET}_gl SOURCES ${CMAKE_CURRENT_LIST_DIR}/GoldenImagesTest.cpp LIBS ${golden_libs})
