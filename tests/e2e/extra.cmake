# The sessions run the game itself on the content build's pictures, fonts
# and graphics sets.
add_dependencies(test_e2e torv content)
# The window sessions read the screen back from the X server quickly.
find_package(X11 REQUIRED)
target_link_libraries(test_e2e PRIVATE X11::X11)
# The present test opens the window backend in the test program itself.
target_link_libraries(test_e2e PRIVATE torv_platform_sdl)
# The pad test drives SDL's virtual joysticks itself.
target_link_libraries(test_e2e PRIVATE PkgConfig::SDL2)
