target_link_libraries(${KX_TEST_TARGET} PRIVATE d3d9 PkgConfig::SDL2 Threads::Threads)
