# kx_add_test_groups(<target> [PREFIX <p>] [GROUP_SIZE <n>] [COST <c>]
#                    WORKING_DIRECTORY <dir> [TIMEOUT <s>] [ENVIRONMENT <var=value>...])
# Registers a gtest program's tests with ctest in groups: the tests of one
# suite, up to GROUP_SIZE of them, run in one process. Starting a sanitized
# test program costs more than most of its tests (relocations, the sanitizers'
# own set-up and the leak check at exit), so one process per test spent most
# of the sanitizer suite on starting. A group is named "<target>/<suite>"
# ("<target>/<suite>.2" for its second part); a group of one test keeps the
# test's own name "<suite>.<test>". GROUP_SIZE 1 gives every test its own
# process, for tests that take long each; COST orders them before the rest
# when ctest has no timings yet. The list is read when the program is linked
# (again when ctest starts, should it be older than the program), so a new
# test needs no cmake run.
set(KX_TEST_GROUPS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KxTestGroupsWrite.cmake")

function(kx_add_test_groups target)
  cmake_parse_arguments(ARG "" "PREFIX;GROUP_SIZE;COST;WORKING_DIRECTORY;TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_GROUP_SIZE)
    set(ARG_GROUP_SIZE 1)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_include.cmake")
  set(write_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_write.cmake")
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_tests.cmake")
  file(GENERATE OUTPUT "${write_file}" CONTENT
"set(kx_executable [==[$<TARGET_FILE:${target}>]==])
set(kx_tests_file [==[${tests_file}]==])
if(NOT EXISTS \"\${kx_tests_file}\" OR \"\${kx_executable}\" IS_NEWER_THAN \"\${kx_tests_file}\"
   OR [==[${KX_TEST_GROUPS_SCRIPT}]==] IS_NEWER_THAN \"\${kx_tests_file}\")
  include([==[${KX_TEST_GROUPS_SCRIPT}]==])
  kx_write_test_groups(
    TARGET [==[${target}]==]
    EXECUTABLE \"\${kx_executable}\"
    OUTPUT \"\${kx_tests_file}\"
    PREFIX [==[${ARG_PREFIX}]==]
    GROUP_SIZE ${ARG_GROUP_SIZE}
    COST ${ARG_COST}
    TIMEOUT ${ARG_TIMEOUT}
    WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]
    ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
endif()
")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(NOT EXISTS [==[$<TARGET_FILE:${target}>]==])
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
  return()
endif()
include([==[${write_file}]==])
include([==[${tests_file}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  # Listed as soon as it is linked, beside the rest of the build: at ctest's
  # start the programs are listed one after another.
  add_custom_command(TARGET ${target} POST_BUILD COMMAND ${CMAKE_COMMAND} -P "${write_file}" VERBATIM)
endfunction()
