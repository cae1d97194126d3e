# The level tests play the built levels: the content comes first.
add_dependencies(test_levels content)
