# The plug-in exports only its factory, so its classes are compiled in here;
# its tests draw with Mesa under the offscreen driver.
file(GLOB ogl_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/kx/kx/graphics_ogl/*.cpp)
list(FILTER ogl_sources EXCLUDE REGEX "plugin_entry\\.cpp$")
target_sources(${KX_TEST_TARGET} PRIVATE ${ogl_sources})
target_link_libraries(${KX_TEST_TARGET} PRIVATE platform_window platform_gl_context PkgConfig::GL PkgConfig::SDL2 Threads::Threads)
set(KX_TEST_TARGET_ENV "${KX_GL_TEST_ENV}")
