target_link_libraries(${KX_TEST_TARGET} PRIVATE kx_level_data)
# The data tests read the built archive.
add_dependencies(${KX_TEST_TARGET} demo_data_files)
