# Decoding pictures, measured against the libraries' own decode loops.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE kx_image PkgConfig::PNG JPEG::JPEG)
