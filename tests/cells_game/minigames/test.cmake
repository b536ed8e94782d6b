# The seeded property tests: fewer seeds under the sanitizers, same cases.
if(KX_SANITIZE)
  target_compile_definitions(${KX_TEST_TARGET} PRIVATE KX_MINIGAME_SEEDS=60)
else()
  target_compile_definitions(${KX_TEST_TARGET} PRIVATE KX_MINIGAME_SEEDS=500)
endif()
# The picture games' data test reads the built archive.
add_dependencies(${KX_TEST_TARGET} demo_data_files)
# The tutorials' data test reads the keys of the dictionary sources.
target_link_libraries(${KX_TEST_TARGET} PRIVATE kx_dictionary_source)
