# The level tests run the levtool program.
add_dependencies(test_level levtool)
# The level loading tests build small graphics sets.
target_sources(test_level PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lgr/lgr_fixture.cpp)
