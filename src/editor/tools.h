#pragma once
// The editing tools in the working area: moving vertices, objects and
// pictures, creating polygons and vertices, deleting vertices and polygons,
// creating and deleting food, killers and pictures. Positions are screen
// pixels. They change current_level in place, keep the editor state of
// editor/editor.h and refuse what the level cannot hold with a dialog.

// Move.
void move_click(int x, int y);
void move_motion(int x, int y);
void move_cancel();
void move_right_click(int x, int y);

// Create Vertex.
void create_vertex_click(int x, int y);
void create_vertex_motion(int x, int y);
void create_vertex_space();
void create_vertex_enter();
void create_vertex_cancel();

// Deleting vertices and polygons.
void delete_vertex_click(int x, int y);
void delete_polygon_click(int x, int y);

// Create Food (food 1) and Create Killer (food 0); Delete Object.
void create_object_click(int x, int y, int food);
void delete_object_click(int x, int y);

// Create Picture (right click chooses) and Delete Picture.
void create_picture_right_click();
void create_picture_click(int x, int y);
void delete_picture_click(int x, int y);

// Zoom In: corners and the toggled window.
void zoom_in_click(int x, int y);
void zoom_in_motion(int x, int y);
void zoom_in_cancel();
