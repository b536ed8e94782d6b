# Reading and writing a large document, measured against pugixml.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE kx_xml_parser)
if(TARGET PkgConfig::PUGIXML)
  target_link_libraries(${KX_BENCH_TARGET} PRIVATE PkgConfig::PUGIXML)
  target_compile_definitions(${KX_BENCH_TARGET} PRIVATE KX_BENCH_HAVE_PUGIXML=1)
endif()
