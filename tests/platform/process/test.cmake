target_link_libraries(${KX_TEST_TARGET} PRIVATE kx_core)
