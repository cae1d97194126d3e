# The level tests play the built levels: the content comes first.
add_dependencies(test_levels content)
# The rules of playable and robust scripts and the measure of tightness are
# the solver's own: the tests check the stored scripts by the same code.
target_sources(test_levels PRIVATE ${CMAKE_SOURCE_DIR}/tools/solver/playable.cpp
                                   ${CMAKE_SOURCE_DIR}/tools/solver/robust.cpp
                                   ${CMAKE_SOURCE_DIR}/tools/solver/tightness.cpp)
target_include_directories(test_levels PRIVATE ${CMAKE_SOURCE_DIR}/tools/solver)
# The first internal levels are solved again by levtool solve from their
# sources (levgen makes the level files).
add_dependencies(test_levels levtool levgen solver)
