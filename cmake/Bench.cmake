# The benchmark programs (Google Benchmark, Debian's libbenchmark-dev):
#   bench_torv         everything that runs without a window, on the shipped
#                      content of <build>/game and on generated worst cases;
#   bench_window       presenting frames through the SDL window backend (needs
#                      a display; scripts/bench runs it under Xvfb if none).
# scripts/bench builds them in Release and prints one line per figure.

find_package(benchmark REQUIRED)

file(GLOB torv_bench_common CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/common/*.cpp)
add_library(torv_bench_common STATIC ${torv_bench_common})
target_include_directories(torv_bench_common PUBLIC ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(torv_bench_common PUBLIC benchmark::benchmark torv_core)
target_compile_definitions(torv_bench_common PUBLIC TORV_BINARY_DIR="${CMAKE_BINARY_DIR}")

file(GLOB torv_bench_core CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/core/*.cpp)
torv_add_executable(bench_torv ${torv_bench_core})
target_link_libraries(bench_torv PRIVATE torv_bench_common torv_core torv_platform_headless)
set_target_properties(bench_torv PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

file(GLOB torv_bench_window CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/window/*.cpp)
if(torv_bench_window)
  torv_add_executable(bench_window ${torv_bench_window})
  target_link_libraries(bench_window PRIVATE torv_bench_common torv_core torv_platform_sdl)
  set_target_properties(bench_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()

include(cmake/Fingerprint.cmake)
