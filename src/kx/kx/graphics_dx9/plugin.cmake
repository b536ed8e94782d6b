# Sources shared with the Direct3D 8 plug-in; each plug-in compiles its own copy.
file(GLOB dx_shared_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/kx/kx/graphics_dx/*.cpp)
target_sources(${target} PRIVATE ${dx_shared_sources})
# The Direct3D 9 stand-in lies beside the plug-in in the program's folder.
target_link_libraries(${target} PRIVATE d3d9)
set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN"
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/kx/kx/graphics/plugin_exports.map)
# Its entry point is the only symbol it shows.
target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--version-script=${PROJECT_SOURCE_DIR}/src/kx/kx/graphics/plugin_exports.map)
