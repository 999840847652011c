# farmherd_library(NAME SOURCES ... DEPS ...)
#   A static library whose headers are included by path from the repository root
#   ("engine/core/GameObject.h").
function(farmherd_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# farmherd_test(NAME SOURCES ... DEPS ... [FILTER gtest-filter] [NO_DISCOVER])
#   A GoogleTest program; every test (those FILTER selects) is registered with CTest on
#   its own, so each runs in a fresh process. NO_DISCOVER registers none: the caller
#   runs the program in a test of its own (window tests under Xvfb).
function(farmherd_test name)
  cmake_parse_arguments(ARG "NO_DISCOVER" "FILTER" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} farmherd_testing GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE FARMHERD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_NO_DISCOVER)
    return()
  endif()
  if(ARG_FILTER)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_FILTER}" PROPERTIES LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# farmherd_bench(NAME SOURCES ... DEPS ...): a Google Benchmark program.
function(farmherd_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# farmherd_window_test(NAME SOURCES ... DEPS ... [TIMEOUT seconds])
#   A GoogleTest program that opens real windows. With xvfb-run it is registered once,
#   all its tests in one run under a virtual X server with Mesa's software GL; without
#   it each test is registered and skips where there is no display.
function(farmherd_window_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 240)
  endif()
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    farmherd_test(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} LABELS window NO_DISCOVER)
    add_test(NAME ${name}_xvfb COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_xvfb PROPERTIES
      LABELS window ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy" TIMEOUT ${ARG_TIMEOUT})
  else()
    farmherd_test(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} LABELS window)
  endif()
endfunction()
