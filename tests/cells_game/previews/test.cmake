# The data test reads the built archive.
add_dependencies(${KX_TEST_TARGET} demo_data_files)
