#pragma once
// The editing tools in the working area: moving vertices, objects and
// pictures, creating polygons and vertices, deleting vertices and polygons,
// creating and deleting food, killers and pictures. Positions are screen
// pixels. They change Ptop in place, keep the editor state of
// editor/editor.h and refuse what the level cannot hold with a dialog.

// Move.
void t_move_nyomva(int x, int y);
void t_move_mmove(int x, int y);
void t_move_esc();
void t_move_right(int x, int y);

// Create Vertex.
void t_create_vert_nyomva(int x, int y);
void t_create_vert_mmove(int x, int y);
void t_create_vert_space();
void t_create_vert_enter();
void t_create_vert_nyomva_esc();

// Deleting vertices and polygons.
void t_del_vert_nyomva(int x, int y);
void t_del_poly_nyomva(int x, int y);

// Create Food (food 1) and Create Killer (food 0); Delete Object.
void t_create_obj_nyomva(int x, int y, int food);
void t_del_obj_nyomva(int x, int y);

// Create Picture (right click chooses) and Delete Picture.
void t_create_pic_right();
void t_create_pic_nyomva(int x, int y);
void t_del_pic_nyomva(int x, int y);

// Zoom In: corners and the toggled window.
void t_zoom_nyomva(int x, int y);
void t_zoom_mmove(int x, int y);
void t_zoom_esc();
