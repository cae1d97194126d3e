# The tool test runs the built lgrbuild.
add_dependencies(test_lgr lgrbuild)
