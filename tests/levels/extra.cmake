# The level tests play the built levels: the content comes first.
add_dependencies(test_levels content)
# The rule of playable scripts is the solver's own: the test checks the
# stored scripts by the same code.
target_sources(test_levels PRIVATE ${CMAKE_SOURCE_DIR}/tools/solver/playable.cpp)
target_include_directories(test_levels PRIVATE ${CMAKE_SOURCE_DIR}/tools/solver)
