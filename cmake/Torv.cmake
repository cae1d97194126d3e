# Helpers shared by the program, the tools and the tests.

# Every executable gets the tracked allocator linked in directly, so that its
# global operator new/delete replace the library's in every program.
function(torv_add_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE torv_alloc)
endfunction()

# A tool in tools/NAME/: all its .cpp files, linked with the core and the
# headless platform backend.
function(torv_add_tool name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  torv_add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE torv_core torv_headless ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endfunction()
