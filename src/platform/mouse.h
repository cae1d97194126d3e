#pragma once
// The mouse: a pointer in picture pixels (y grows downwards) and press
// detection for two buttons.

// Resets the pointer state for a picture of the given size.
void mouse_init(int width, int height);
// Places the pointer (the system pointer follows).
void set_mouse_position(int x, int y);
// The pointer, clamped to 0 <= x < width, 0 <= y < height.
void get_mouse_position(int* x, int* y);
// 1 if that button was pressed at least once since the previous query of it.
// Until the next present the pointer then reads where the button first went
// down, even if it moved on before the click was taken.
int take_left_click();
int take_right_click();

// --- Fed by the backends ---

enum mouse_button { MOUSE_LEFT = 0, MOUSE_RIGHT = 1 };

// The pointer moved to (x, y) in picture pixels (may lie outside).
void mouse_moved_to(int x, int y);
// A press where the pointer is now (feed its position first).
void mouse_pressed(mouse_button button);
