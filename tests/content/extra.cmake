# The tests look at the content the build made.
add_dependencies(test_content content mkcontent)
