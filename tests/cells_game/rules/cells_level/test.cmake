# The random games of the property test: fewer seeds under the sanitizers, same cases.
if(KX_SANITIZE)
  target_compile_definitions(${KX_TEST_TARGET} PRIVATE KX_RULES_GAME_SEEDS=60)
else()
  target_compile_definitions(${KX_TEST_TARGET} PRIVATE KX_RULES_GAME_SEEDS=400)
endif()
