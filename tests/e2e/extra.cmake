# The sessions run the game itself on the content build's pictures, fonts
# and graphics sets.
add_dependencies(test_e2e torv content)
