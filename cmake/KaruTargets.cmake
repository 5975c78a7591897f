# Shared compile settings and the one-library-per-folder rule.

add_library(karu_options INTERFACE)
target_compile_options(karu_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>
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
# calling folder.
function(karu_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC karu_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE karu_options ${ARG_DEPS})
  endif()
endfunction()

# karu_test_binary(NAME [DEPS ...]): one GoogleTest binary of every .cpp in the
# calling folder, its cases registered with CTest.
function(karu_test_binary name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE karu_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
