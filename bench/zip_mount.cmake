# Mounting and reading archives, measured against libzip and memcpy.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE kx_file_system kx_zip_writer)
if(TARGET PkgConfig::LIBZIP)
  target_link_libraries(${KX_BENCH_TARGET} PRIVATE PkgConfig::LIBZIP)
  target_compile_definitions(${KX_BENCH_TARGET} PRIVATE KX_BENCH_HAVE_LIBZIP=1)
endif()
