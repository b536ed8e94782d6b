# Storing a captured wallpaper picture.
target_link_libraries(${KX_BENCH_TARGET} PRIVATE cells_game)
