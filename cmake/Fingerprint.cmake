# bench_fingerprint: a digest of long physics runs on every internal level,
# the same before and after an optimisation of the physics, or the
# optimisation changed results; and the same for every compiler, optimisation
# level and processor (scripts/cross-fingerprint). It needs only the core and
# the headless backend, so that it builds for other processors too.
torv_add_executable(bench_fingerprint ${CMAKE_SOURCE_DIR}/bench/fingerprint/main.cpp
  ${CMAKE_SOURCE_DIR}/bench/common/game.cpp)
target_include_directories(bench_fingerprint PRIVATE ${CMAKE_SOURCE_DIR}/bench)
target_compile_definitions(bench_fingerprint PRIVATE TORV_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(bench_fingerprint PRIVATE torv_play torv_platform_headless)
set_target_properties(bench_fingerprint PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
