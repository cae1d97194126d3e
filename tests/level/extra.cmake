# The level tests run the levtool program.
add_dependencies(test_level levtool)
