# The full demo city through the real Direct3D 9 plug-in, from the program's data.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE city_demo_scene tarvo_app)
add_dependencies(${KX_BENCH_TARGET} kx_dx_9 kx_dx_8 d3d9 demo_data_files)
# A short run with the tests.
if(KX_BUILD_TESTS)
  add_test(NAME bench_city_frame COMMAND ${KX_BENCH_TARGET} --benchmark_min_time=0.01)
  set_tests_properties(bench_city_frame PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;KX_HEADLESS=1" TIMEOUT 300)
endif()
