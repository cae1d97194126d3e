# The safety tests run the game, respack and the builders on the content
# build, and use the small graphics sets and game directories of the lgr and
# end-to-end tests.
add_dependencies(test_safety torv content respack lgrbuild levgen)
target_sources(test_safety PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lgr/lgr_fixture.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_game.cpp)
