# Walking a screen-sized control tree: cursor dispatch, update and world transforms.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE kx_user_interface)
