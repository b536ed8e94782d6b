# Dealing a large mahjong layout (retries included) and the free-tile refresh.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE minigame_rules)
target_link_libraries(${KX_BENCH_TARGET} PRIVATE kx_xml_parser)
target_compile_definitions(${KX_BENCH_TARGET} PRIVATE KX_DATA_SOURCE_DIR="${PROJECT_SOURCE_DIR}/data_src")
