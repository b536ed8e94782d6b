# The scratch folders come from the engine's test helpers.
target_link_libraries(${KX_TEST_TARGET} PRIVATE kx_core)
