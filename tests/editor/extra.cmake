# The editor tests build small graphics sets with the lgr tests' fixture and
# run the levtool program.
target_sources(test_editor PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lgr/lgr_fixture.cpp)
target_include_directories(test_editor PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lgr)
add_dependencies(test_editor levtool)
# The editor sessions run on the built archive (fonts) and graphics sets.
# (The content target is defined after the tests; dependencies resolve at
# generate time.)
add_dependencies(test_editor content)
