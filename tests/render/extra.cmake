# The render tests build small graphics sets with the lgr tests' fixture.
target_sources(test_render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lgr/lgr_fixture.cpp)
target_include_directories(test_render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lgr)
# The rectool test runs the built tool.
add_dependencies(test_render rectool)
# The levtool render test runs the built tool and reads its PNG with libpng.
add_dependencies(test_render levtool)
find_package(PkgConfig REQUIRED)
pkg_check_modules(RENDER_TEST_PNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(test_render PRIVATE PkgConfig::RENDER_TEST_PNG)
