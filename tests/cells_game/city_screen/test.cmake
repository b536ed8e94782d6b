# The seeded road property test: fewer seeds under the sanitizers, same cases.
if(KX_SANITIZE)
  target_compile_definitions(${KX_TEST_TARGET} PRIVATE KX_ROAD_SEEDS=4)
else()
  target_compile_definitions(${KX_TEST_TARGET} PRIVATE KX_ROAD_SEEDS=20)
endif()
# The shipped default grid for the data test.
target_link_libraries(${KX_TEST_TARGET} PRIVATE kx_city_map_data)
# The archive test reads the built data.
add_dependencies(${KX_TEST_TARGET} demo_data_files)
# The story tests read the story as it ships, merged with the hand-written one.
target_link_libraries(${KX_TEST_TARGET} PRIVATE kx_story_data)
