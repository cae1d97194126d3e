# bench_fingerprint: a digest of long physics runs on every internal level,
# the same before and after an optimisation of the physics, or the
# optimisation changed results; and the same for every compiler, optimisation
# level and processor (scripts/cross-fingerprint). It needs only the layers up
# to the simulation, so that it builds quickly for other processors too.
torv_add_executable(bench_fingerprint ${CMAKE_SOURCE_DIR}/bench/fingerprint/main.cpp)
target_compile_definitions(bench_fingerprint PRIVATE TORV_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(bench_fingerprint PRIVATE torv_sim torv_level torv_archive torv_base)
set_target_properties(bench_fingerprint PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
