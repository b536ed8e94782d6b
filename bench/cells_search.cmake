# Board searches of the cell level against plain searches that allocate per call.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE cells_level_rules)
