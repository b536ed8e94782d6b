# The plug-in exports only its factory, so its classes are compiled in here.
file(GLOB dx8_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/kx/kx/graphics_dx8/*.cpp
     ${PROJECT_SOURCE_DIR}/src/kx/kx/graphics_dx/*.cpp)
list(FILTER dx8_sources EXCLUDE REGEX "plugin_entry\\.cpp$")
target_sources(${KX_TEST_TARGET} PRIVATE ${dx8_sources})
target_link_libraries(${KX_TEST_TARGET} PRIVATE d3d8 platform_module platform_gl_context PkgConfig::SDL2)
# The loading tests open the real plug-ins from a folder of their own.
add_dependencies(${KX_TEST_TARGET} kx_dx_8 kx_dx_9 d3d8 d3d9)
