# Shared compile settings and the one-library-per-folder rule.

set(KARU_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(karu_options INTERFACE)
target_compile_options(karu_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  -ffp-contract=off)
target_include_directories(karu_options INTERFACE ${CMAKE_SOURCE_DIR})
if(KARU_SANITIZE)
  target_compile_options(karu_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(karu_options INTERFACE -fsanitize=address,undefined)
endif()

if(KARU_FUZZ)
  # Coverage for the fuzzer in every library; the harnesses link the fuzzer.
  target_compile_options(karu_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# karu_folder_library(NAME [DEPS ...]): one static library of every .cpp in the
# calling folder and its subfolders (a layer may sort its files by role).
function(karu_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC karu_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE karu_options ${ARG_DEPS})
  endif()
endfunction()

# karu_test_binary(NAME [DEPS ...] [SHARED_RUN_SUITES SUITE ...]): one
# GoogleTest binary of every .cpp in the calling folder and its subfolders
# (tests sorted as their subject is), its cases registered with CTest. Each
# case runs in its own process with a temporary folder (TMPDIR) private to the
# binary: made fresh before the binary's first case and removed after its
# last, so nothing that other programs or earlier runs left in the system's
# temporary folder is ever seen.
# The cases of a suite in SHARED_RUN_SUITES (its full name, as "Prefix/Suite")
# check one costly run of a game that the suite makes once for its process;
# they run together as one CTest test named after the suite, so that the run
# is made once and not once for every case.
function(karu_test_binary name)
  cmake_parse_arguments(ARG "" "" "DEPS;SHARED_RUN_SUITES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE karu_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # A test binary starts once for every case. Linked at a fixed address, it
  # skips the loader's relocation of every pointer in its data (about two
  # million in a sanitizer build), a quarter of the time each start costs.
  target_link_options(${name} PRIVATE -no-pie)
  set(temp ${CMAKE_CURRENT_BINARY_DIR}/${name}.tmp)
  add_test(NAME ${name}.make_temp_folder
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${temp} -P ${KARU_CMAKE_DIR}/fresh_folder.cmake)
  add_test(NAME ${name}.remove_temp_folder COMMAND ${CMAKE_COMMAND} -E rm -rf ${temp})
  set_tests_properties(${name}.make_temp_folder PROPERTIES FIXTURES_SETUP ${name}.temp)
  set_tests_properties(${name}.remove_temp_folder PROPERTIES FIXTURES_CLEANUP ${name}.temp)
  set(shared_runs "")
  foreach(suite IN LISTS ARG_SHARED_RUN_SUITES)
    add_test(NAME ${suite} COMMAND ${name} --gtest_filter=${suite}.*)
    # A suite renamed away from its entry here would otherwise pass empty.
    # Among the longest tests, it starts first where ctest has no times of an
    # earlier run yet, as on a fresh build.
    set_tests_properties(${suite} PROPERTIES
      ENVIRONMENT "TMPDIR=${temp}"
      FIXTURES_REQUIRED ${name}.temp
      FAIL_REGULAR_EXPRESSION "Running 0 tests"
      COST 1000)
    string(APPEND shared_runs ":${suite}.*")
  endforeach()
  set(filter "")
  if(shared_runs)
    string(SUBSTRING "${shared_runs}" 1 -1 shared_runs)
    set(filter TEST_FILTER "-${shared_runs}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter}
    PROPERTIES
      # One setting only: gtest_discover_tests splits a list into separate
      # properties. The SDL drivers come from the test preset.
      ENVIRONMENT "TMPDIR=${temp}"
      FIXTURES_REQUIRED ${name}.temp)
endfunction()
