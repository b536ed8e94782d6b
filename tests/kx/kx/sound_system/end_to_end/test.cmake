# Plays music themes through the real audio output into a captured file.
target_link_libraries(${KX_TEST_TARGET} PRIVATE kx_base_game PkgConfig::VORBISENC)
