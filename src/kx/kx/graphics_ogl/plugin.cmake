# OpenGL 1.x through glvnd, contexts through SDL.
target_link_libraries(${target} PRIVATE platform_gl_context PkgConfig::GL PkgConfig::SDL2)
set_target_properties(${target} PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/kx/kx/graphics/plugin_exports.map)
# Its entry point is the only symbol it shows.
target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--version-script=${PROJECT_SOURCE_DIR}/src/kx/kx/graphics/plugin_exports.map)
