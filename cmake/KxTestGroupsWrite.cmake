# Run after a test program is linked, and by ctest should the list be older
# than the program (through the files kx_add_test_groups makes): lists a gtest
# program's tests and writes their groups as ctest tests.

function(kx_test_groups_flush)
  # Uses the caller's suite, tests and script variables and its ARG_ values.
  list(LENGTH tests n)
  if(n EQUAL 0)
    return()
  endif()
  math(EXPR parts "(${n} + ${ARG_GROUP_SIZE} - 1) / ${ARG_GROUP_SIZE}")
  set(part 1)
  set(index 0)
  while(index LESS n)
    list(SUBLIST tests ${index} ${ARG_GROUP_SIZE} chunk)
    list(LENGTH chunk chunk_size)
    if(chunk_size EQUAL 1)
      set(name "${ARG_PREFIX}${suite}.${chunk}")
    elseif(parts EQUAL 1)
      set(name "${ARG_PREFIX}${ARG_TARGET}/${suite}")
    else()
      set(name "${ARG_PREFIX}${ARG_TARGET}/${suite}.${part}")
    endif()
    list(TRANSFORM chunk PREPEND "${suite}.")
    list(JOIN chunk ":" filter)
    string(APPEND script
      "add_test([==[${name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]"
      " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==] TIMEOUT ${ARG_TIMEOUT}")
    if(ARG_COST GREATER 0)
      string(APPEND script " COST ${ARG_COST}")
    endif()
    string(APPEND script ")\n")
    math(EXPR index "${index} + ${ARG_GROUP_SIZE}")
    math(EXPR part "${part} + 1")
  endwhile()
  set(script "${script}" PARENT_SCOPE)
endfunction()

function(kx_write_test_groups)
  cmake_parse_arguments(ARG "" "TARGET;EXECUTABLE;OUTPUT;PREFIX;GROUP_SIZE;COST;TIMEOUT;WORKING_DIRECTORY"
                        "ENVIRONMENT" ${ARGN})
  execute_process(COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE "\n" "\n    " errors "${errors}")
    message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${result}):\n    ${output}\n    ${errors}")
  endif()

  # Brackets and semicolons only come in the comments gtest adds
  # ("# GetParam() = ..."), which are dropped; they would split the list.
  string(REPLACE "[" "<" output "${output}")
  string(REPLACE "]" ">" output "${output}")
  string(REPLACE ";" "," output "${output}")
  string(REPLACE "\n" ";" lines "${output}")

  set(script "")
  set(suite "")
  set(tests "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^  ([^ ]+)$")
      set(test "${CMAKE_MATCH_1}")
      if(test MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_|/DISABLED_")
        # As gtest_discover_tests does: listed, not run.
        string(APPEND script "add_test([==[${ARG_PREFIX}${suite}.${test}]==] [==[${ARG_EXECUTABLE}]==]"
          " [==[--gtest_filter=${suite}.${test}]==] --gtest_also_run_disabled_tests)\n"
          "set_tests_properties([==[${ARG_PREFIX}${suite}.${test}]==] PROPERTIES DISABLED TRUE)\n")
      else()
        list(APPEND tests "${test}")
      endif()
    elseif(line MATCHES "^([^ ]+)\\.$")
      kx_test_groups_flush()
      set(suite "${CMAKE_MATCH_1}")
      set(tests "")
    endif()
  endforeach()
  kx_test_groups_flush()
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()
