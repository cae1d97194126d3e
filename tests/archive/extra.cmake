# The respack tests run the tool itself.
add_dependencies(test_archive respack)
