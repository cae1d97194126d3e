#pragma once
// The editing tools in the working area: moving vertices, objects and
// pictures, creating polygons and vertices, deleting vertices and polygons,
// creating and deleting food, killers and pictures. Positions are screen
// pixels. They change the edited level in place, keep their state in the
// session and refuse what the level cannot hold with a dialog.

struct editor_session;

// Move.
void move_click(editor_session& s, int x, int y);
void move_motion(editor_session& s, int x, int y);
void move_cancel(editor_session& s);
void move_right_click(editor_session& s, int x, int y);

// Create Vertex.
void create_vertex_click(editor_session& s, int x, int y);
void create_vertex_motion(editor_session& s, int x, int y);
void create_vertex_space(editor_session& s);
void create_vertex_enter(editor_session& s);
void create_vertex_cancel(editor_session& s);

// Deleting vertices and polygons.
void delete_vertex_click(editor_session& s, int x, int y);
void delete_polygon_click(editor_session& s, int x, int y);

// Create Food (food 1) and Create Killer (food 0); Delete Object.
void create_object_click(editor_session& s, int x, int y, int food);
void delete_object_click(editor_session& s, int x, int y);

// Create Picture (right click chooses) and Delete Picture.
void create_picture_right_click(editor_session& s);
void create_picture_click(editor_session& s, int x, int y);
void delete_picture_click(editor_session& s, int x, int y);

// Zoom In: corners and the toggled window.
void zoom_in_click(editor_session& s, int x, int y);
void zoom_in_motion(editor_session& s, int x, int y);
void zoom_in_cancel(editor_session& s);
