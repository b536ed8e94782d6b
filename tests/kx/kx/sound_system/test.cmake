# The tests encode their own Ogg Vorbis files.
target_link_libraries(${KX_TEST_TARGET} PRIVATE PkgConfig::VORBISENC)
