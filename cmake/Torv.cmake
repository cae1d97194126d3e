# Helpers shared by the program, the tools and the tests.

# Every executable gets the tracked allocator linked in directly, so that its
# global operator new/delete replace the library's in every program.
function(torv_add_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE torv_allocator)
endfunction()

# torv_layer(FOLDER [PUBLIC folders...] [PRIVATE folders...])
#
# The library torv_FOLDER (slashes become underscores) of every .cpp file in
# src/FOLDER, using the named folders: PUBLIC when the folder's headers
# include theirs, PRIVATE when only its .cpp files do. The allocator and
# main() are linked into executables instead (torv_add_executable).
set_property(GLOBAL PROPERTY TORV_LAYER_GRAPH "")
function(torv_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "PUBLIC;PRIVATE")
  string(REPLACE "/" "_" target torv_${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/base/allocator.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(scope PUBLIC PRIVATE)
    foreach(used ${layer_${scope}})
      string(REPLACE "/" "_" used_target torv_${used})
      target_link_libraries(${target} ${scope} ${used_target})
    endforeach()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TORV_LAYER_TARGETS ${target})
  set_property(GLOBAL APPEND_STRING PROPERTY TORV_LAYER_GRAPH
               "${folder} public ${layer_PUBLIC} private ${layer_PRIVATE}\n")
endfunction()

# Writes the graph of the torv_layer calls so far, one folder a line:
#   FOLDER public A B ... private C D ...
function(torv_write_layer_graph file)
  get_property(graph GLOBAL PROPERTY TORV_LAYER_GRAPH)
  string(REPLACE ";" " " graph "${graph}")
  file(WRITE ${file} "${graph}")
endfunction()

# A tool in tools/NAME/: all its .cpp files, linked with the core and the
# headless platform backend.
function(torv_add_tool name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  torv_add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE torv_core ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endfunction()
