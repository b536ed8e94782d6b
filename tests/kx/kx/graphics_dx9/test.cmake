# The plug-in exports only its factory, so its classes are compiled in here.
file(GLOB dx9_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/kx/kx/graphics_dx9/*.cpp)
list(FILTER dx9_sources EXCLUDE REGEX "plugin_entry\\.cpp$")
file(GLOB dx_shared_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/kx/kx/graphics_dx/*.cpp)
list(APPEND dx9_sources ${dx_shared_sources})
target_sources(${KX_TEST_TARGET} PRIVATE ${dx9_sources})
target_link_libraries(${KX_TEST_TARGET} PRIVATE d3d9 platform_module platform_gl_context PkgConfig::SDL2)
# The real plug-in is loaded from the program folder by one test.
add_dependencies(${KX_TEST_TARGET} kx_dx_9 kx_dx_8)
