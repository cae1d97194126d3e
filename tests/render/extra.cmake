# The render tests build small graphics sets with the lgr tests' fixture.
target_sources(test_render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lgr/lgr_fixture.cpp)
target_include_directories(test_render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lgr)
# The rectool test runs the built tool.
add_dependencies(test_render rectool)
