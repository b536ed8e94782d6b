target_link_libraries(${KX_BENCH_TARGET} PRIVATE platform_sound)
