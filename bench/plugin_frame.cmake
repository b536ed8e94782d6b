target_link_libraries(${KX_BENCH_TARGET} PRIVATE kx_graphics platform_module platform_gl_context PkgConfig::SDL2)
add_dependencies(${KX_BENCH_TARGET} kx_dx_9 kx_dx_8 kx_ogl)
# A short run with the tests, under the driver the OpenGL plug-in needs.
if(KX_BUILD_TESTS)
  add_test(NAME bench_plugin_frame COMMAND ${KX_BENCH_TARGET} --benchmark_min_time=0.01)
  set_tests_properties(bench_plugin_frame PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;KX_HEADLESS=1" TIMEOUT 300)
endif()
