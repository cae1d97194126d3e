# The solver's search, played on threads: its sources but its program's main.
file(GLOB solver_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/solver/*.cpp)
list(FILTER solver_sources EXCLUDE REGEX "/main\\.cpp$")
target_sources(test_solver PRIVATE ${solver_sources})
target_include_directories(test_solver PRIVATE ${CMAKE_SOURCE_DIR}/tools/solver)
# The searches ride the built tutorial level.
add_dependencies(test_solver content)
find_package(Threads REQUIRED)
target_link_libraries(test_solver PRIVATE Threads::Threads)
