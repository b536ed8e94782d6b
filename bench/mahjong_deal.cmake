# Dealing a large mahjong layout (retries included) and the free-tile refresh.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE minigame_rules)
