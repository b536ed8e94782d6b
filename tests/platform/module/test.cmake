# A small library for the loader to open, kept out of the program folder.
add_library(sample_module_fixture SHARED ${CMAKE_CURRENT_SOURCE_DIR}/platform/module/fixtures/sample_module.cpp)
set_target_properties(sample_module_fixture PROPERTIES
  OUTPUT_NAME sample
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_output/module_fixture)
add_dependencies(${KX_TEST_TARGET} sample_module_fixture)
target_compile_definitions(${KX_TEST_TARGET} PRIVATE
  KX_MODULE_FIXTURE_DIR="${CMAKE_BINARY_DIR}/test_output/module_fixture")
