# The random games of the property tests: fewer seeds under the sanitizers, same cases.
if(KX_SANITIZE)
  target_compile_definitions(${KX_TEST_TARGET} PRIVATE KX_BOARD_GAME_SEEDS=40)
else()
  target_compile_definitions(${KX_TEST_TARGET} PRIVATE KX_BOARD_GAME_SEEDS=200)
endif()
