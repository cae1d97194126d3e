# Robustness of the file readers.
#
# Always built: torv_fuzz_entries (fuzz/*.cpp: one entry per reader, shared
# by the fuzz programs and the replay test), the seed generator
# torv_fuzz_seeds and, with the tests, test_robustness, which replays every
# kept corpus input and regression case of fuzz/ through the entries.
#
# With -DTORV_FUZZ=ON (clang, and -DTORV_SANITIZE=ON): one libFuzzer program
# per reader, <build>/fuzz/fuzz_<name>. scripts/fuzz configures, builds and
# runs them.

set(TORV_FUZZ_TARGETS level pcx spr font lgr picture_list archive lgrlist replay state desclist)

file(GLOB torv_fuzz_entry_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
add_library(torv_fuzz_entries STATIC ${torv_fuzz_entry_sources})
target_include_directories(torv_fuzz_entries PUBLIC ${CMAKE_SOURCE_DIR}/fuzz)
target_link_libraries(torv_fuzz_entries PUBLIC torv_core torv_platform_headless)

# Writes the generated seeds with the program's own writers.
torv_add_executable(torv_fuzz_seeds ${CMAKE_SOURCE_DIR}/fuzz/seeds/make_seeds.cpp)
target_link_libraries(torv_fuzz_seeds PRIVATE torv_core torv_platform_headless)
set_target_properties(torv_fuzz_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)

if(TORV_TESTS AND NOT TARGET test_robustness)
  include(GoogleTest)
  file(GLOB torv_robustness_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/robustness/*.cpp)
  torv_add_executable(test_robustness ${torv_robustness_sources})
  target_link_libraries(test_robustness PRIVATE torv_fuzz_entries torv_test_support GTest::gtest_main)
  target_compile_definitions(test_robustness PRIVATE
    TORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TORV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(torv_robustness_workdir ${CMAKE_BINARY_DIR}/testrun/robustness)
  file(MAKE_DIRECTORY ${torv_robustness_workdir})
  gtest_discover_tests(test_robustness
    WORKING_DIRECTORY ${torv_robustness_workdir}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 300)
endif()

if(TORV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TORV_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  if(NOT TORV_SANITIZE)
    message(FATAL_ERROR "TORV_FUZZ needs -DTORV_SANITIZE=ON (AddressSanitizer and UBSan)")
  endif()
  # The libFuzzer runtime with its operator new references renamed to
  # fuzz/main/libfuzzer_heap.cpp, which never asks the tracked allocator for
  # zero bytes (the allocator refuses them; libFuzzer asks for an empty input).
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.fuzzer-x86_64.a
    OUTPUT_VARIABLE torv_libfuzzer_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${torv_libfuzzer_runtime}")
    message(FATAL_ERROR "libFuzzer runtime not found (Debian: libclang-rt-14-dev)")
  endif()
  find_program(TORV_OBJCOPY NAMES objcopy llvm-objcopy-14 llvm-objcopy REQUIRED)
  set(torv_libfuzzer_copy ${CMAKE_BINARY_DIR}/fuzz/libclang_rt_fuzzer_torv.a)
  add_custom_command(OUTPUT ${torv_libfuzzer_copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fuzz
    COMMAND ${TORV_OBJCOPY}
      --redefine-sym _Znwm=torv_libfuzzer_new
      --redefine-sym _Znam=torv_libfuzzer_new_array
      --redefine-sym _ZnwmRKSt9nothrow_t=torv_libfuzzer_new_nothrow
      ${torv_libfuzzer_runtime} ${torv_libfuzzer_copy}
    DEPENDS ${torv_libfuzzer_runtime}
    COMMENT "libFuzzer runtime without zero-byte allocations")
  add_custom_target(torv_libfuzzer_runtime DEPENDS ${torv_libfuzzer_copy})

  # Coverage feedback from the readers themselves.
  get_property(torv_layer_targets GLOBAL PROPERTY TORV_LAYER_TARGETS)
  foreach(library ${torv_layer_targets} torv_fuzz_entries)
    target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  foreach(name ${TORV_FUZZ_TARGETS})
    torv_add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/main/fuzz_main.cpp
      ${CMAKE_SOURCE_DIR}/fuzz/main/libfuzzer_heap.cpp)
    target_compile_definitions(fuzz_${name} PRIVATE TORV_FUZZ_TARGET="${name}")
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer-no-link)
    add_dependencies(fuzz_${name} torv_libfuzzer_runtime)
    target_link_libraries(fuzz_${name} PRIVATE torv_fuzz_entries ${torv_libfuzzer_copy})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endforeach()
endif()
