# The real-window test drives a small program on the SDL backend under Xvfb.
torv_add_executable(platform_window_probe ${CMAKE_CURRENT_SOURCE_DIR}/platform/window_probe/probe.cpp)
target_link_libraries(platform_window_probe PRIVATE torv_core torv_platform_sdl)
add_dependencies(test_platform platform_window_probe)
target_compile_definitions(test_platform PRIVATE
  TORV_WINDOW_PROBE="$<TARGET_FILE:platform_window_probe>")
# The key and pad translation of the SDL backend is tested on SDL's own
# event structures, and the pads on SDL's virtual joysticks.
target_link_libraries(test_platform PRIVATE torv_platform_sdl PkgConfig::SDL2)
