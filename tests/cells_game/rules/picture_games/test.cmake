# The seeded property tests: fewer seeds under the sanitizers, same cases.
if(KX_SANITIZE)
  target_compile_definitions(${KX_TEST_TARGET} PRIVATE KX_MINIGAME_SEEDS=60)
else()
  target_compile_definitions(${KX_TEST_TARGET} PRIVATE KX_MINIGAME_SEEDS=500)
endif()
