# The demo city drawn from the program's own data through the real Direct3D 9
# plug-in: the program, its plug-ins and its data are made first.
target_link_libraries(${KX_TEST_TARGET} PRIVATE tarvo_app city_demo_scene)
add_dependencies(${KX_TEST_TARGET} kx_dx_9 kx_dx_8 d3d9 demo_data_files)
# The demo program itself: a short run of the full city, scrolling, with its picture.
add_dependencies(${KX_TEST_TARGET} city_demo)
add_test(NAME city_demo_full_city COMMAND city_demo --full --frames 20 --scroll 2,1
         --picture ${CMAKE_BINARY_DIR}/test_output/city_demo_full.png)
set_tests_properties(city_demo_full_city PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;KX_HEADLESS=1;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test_output/city_demo_home"
  PASS_REGULAR_EXPRESSION "buildings [1-9][0-9]*, walkers 30" FAIL_REGULAR_EXPRESSION "city_demo: " TIMEOUT 120)
