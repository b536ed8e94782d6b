# Draws screens fading through the real Direct3D 9 plug-in, loaded from the program folder.
target_link_libraries(${KX_TEST_TARGET} PRIVATE kx_base_game kx_user_interface kx_graphics platform_module
                      PkgConfig::SDL2)
add_dependencies(${KX_TEST_TARGET} kx_dx_9)
