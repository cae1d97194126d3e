# The layering test reads the graph the build wrote.
target_compile_definitions(test_layers PRIVATE TORV_LAYER_GRAPH="${CMAKE_BINARY_DIR}/layers.txt")
