target_link_libraries(${KX_TEST_TARGET} PRIVATE PkgConfig::PNG)
