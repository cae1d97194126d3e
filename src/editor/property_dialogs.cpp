/*
 * Runs the editor's modal boxes for a placed picture, a polygon, a food object, the level and the
 * view options, together with the small key-driven fields that they open. The picture, polygon and
 * level boxes edit local copies and write them back after OK, setting s.changed if something
 * differs. The food box and the view switches write straight to their targets. The OK boxes hand
 * run_ok_cancel_box a redraw function and a click function, and the click function's box_click
 * result tells it what a click did. Each dialog sets s.redraw_all, because its box is drawn into
 * the same screen buffer as the editor view.
 */
#include "editor/property_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "editor/colours.h"
#include "editor/dialog_kit.h"
#include "editor/pickers.h"
#include "editor/placed_picture.h"
#include "editor/session.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "level/level_picture.h"
#include "level/polygon.h"
#include "lgr/graphics_set.h"
#include "platform/keyboard.h"
#include "play/level_loading.h"
#include "play/play_context.h"

namespace {

// Counted in characters without the terminator, so a buffer passed to edit_level_name needs room
// for at least 51 bytes.
constexpr int MAX_LEVEL_NAME = 50;
// Compared with the width of the name in the menu font with "Ext: " in front, not with the width
// of the name alone.
constexpr int WIDEST_LEVEL_NAME = 625;
// A rectangle no click is in (a box without Cancel).
constexpr rect NO_BUTTON{0, 0, -1, -1};

font* dialog_font(const editor_session& s) {
    return s.gui.dialog_font();
}

picture* buffer(const editor_session& s) {
    return s.gui.screen_buffer;
}

// A field with its value centred.
void draw_value_field(editor_session& s, rect field, const char* text) {
    draw_box(buffer(s), field, COLOUR_FIELD, OUTLINE_COLOUR);
    draw_field(dialog_font(s), buffer(s), field, COLOUR_FIELD, text, 0);
}

// Moves the tail together with its terminator, hence the + 1, and steps position past the new
// character. With "abc", position 1 and 'x', three bytes move and the result is "axbc" with
// position 2. The caller must have checked that one more byte fits and that position is not beyond
// the end.
void insert_at(char* text, int& position, char c) {
    const int length = static_cast<int>(std::strlen(text));
    std::memmove(text + position + 1, text + position, length - position + 1);
    text[position++] = c;
}

// The moved length takes in the terminator: with "abc" and position 1, two bytes move down and
// "ac" is left. At the end of the text there is nothing to delete and the call does nothing.
void delete_at(char* text, int position) {
    const int length = static_cast<int>(std::strlen(text));
    if (position < length) {
        std::memmove(text + position, text + position + 1, length - position);
    }
}

// --- Picture properties ---

const rect PICTURE_BOX{200, 100, 442, 300};
// The same rectangles serve for drawing and for hit testing, but the captions in draw_picture_box
// use literal positions worked out from them: 321 is the middle of the box, (200 + 442) / 2, and
// 319 the middle of the distance field, (302 + 336) / 2. Moving a rectangle means moving its
// captions too.
const rect PICTURE_OK{232, 270, 302, 290};
const rect PICTURE_CANCEL{335, 270, 405, 290};
const rect DISTANCE_FIELD{302, 218, 336, 234};
const rect CLIPPING_FIELD{381, 218, 415, 234};

// The default distance and clipping letter of a placed picture's picture
// or texture in the graphics set.
struct picture_defaults {
    // The dash stays when the placed picture names neither a picture nor a texture.
    char distance[16] = "-";
    char clipping[16] = "-";
};

// A picture name takes precedence; the texture is looked at only when that name is empty. A name
// that the set does not contain counts as an internal error, so the level must already fit the
// loaded graphics set when the dialog opens.
picture_defaults defaults_of(const graphics_set& set, const level_picture* picture) {
    picture_defaults d;
    if (picture->picture[0]) {
        const int index = set.find_picture(picture->picture);
        if (index < 0) {
            internal_error("iohdiuyde");
        }
        std::snprintf(d.distance, sizeof d.distance, "%d", set.decorations[index].depth);
        std::strcpy(d.clipping, clipping_letter(set.decorations[index].clipping));
    } else if (picture->texture[0]) {
        const int index = set.find_texture(picture->texture);
        if (index < 0) {
            internal_error("u6ythggf");
        }
        std::snprintf(d.distance, sizeof d.distance, "%d", set.textures[index].depth);
        std::strcpy(d.clipping, clipping_letter(set.textures[index].clipping));
    }
    return d;
}

// Takes the distance and clipping as arguments because they are the values being edited; placed
// still holds the old ones until OK and supplies only the names. Everything is drawn into the
// buffer with the cursor hidden, then shown at once, and the cursor comes back last. The other
// draw functions keep this order too.
void draw_picture_box(editor_session& s, const level_picture* placed,
                      const picture_defaults& defaults, int distance, int clipping) {
    font* f = dialog_font(s);
    picture* b = buffer(s);
    hide_cursor(s.gui);
    draw_box(b, PICTURE_BOX, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    draw_button(s.gui, PICTURE_OK, "OK");
    draw_button(s.gui, PICTURE_CANCEL, "CANCEL");
    f->write_centered(b, 321, 115, "Set Picture Properties");
    // A picture has one name, written on a single line; a texture is written with its mask, on two
    // lines around the same height.
    if (placed->picture[0]) {
        f->write_centered(b, 321, 145, placed->picture);
    } else {
        f->write_centered(b, 321, 134, placed->texture);
        f->write_centered(b, 321, 156, placed->mask);
    }
    f->write(b, 292, 176, "Distance");
    f->write(b, 372, 176, "Clipping");
    f->write(b, 212, 200, "Default:");
    f->write_centered(b, 319, 200, defaults.distance);
    f->write_centered(b, 398, 200, defaults.clipping);
    f->write(b, 212, 230, "Current:");
    char text[16];
    std::snprintf(text, sizeof text, "%d", distance);
    draw_value_field(s, DISTANCE_FIELD, text);
    f->write_centered(b, 319, 248, "(1-999)");
    draw_value_field(s, CLIPPING_FIELD, clipping_letter(clipping));
    f->write_centered(b, 398, 248, "(U, S, G)");
    show_box(s.gui, PICTURE_BOX);
    show_cursor(s.gui);
}

// --- Polygon properties ---

const rect POLYGON_BOX{200, 100, 384, 200};
// The YES or NO text is centred at x 347, which is (332 + 362) / 2, so it has to move with this
// rectangle.
const rect GRASS_TOGGLE{332, 135, 362, 155};
const rect POLYGON_OK{212, 170, 282, 190};
const rect POLYGON_CANCEL{303, 170, 373, 190};

void draw_polygon_box(editor_session& s, int grass) {
    font* f = dialog_font(s);
    picture* b = buffer(s);
    hide_cursor(s.gui);
    draw_box(b, POLYGON_BOX, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    f->write_centered(b, 292, 115, "Set Polygon Properties");
    f->write(b, 218, 150, "Grass polygon:");
    draw_box(b, GRASS_TOGGLE, COLOUR_FIELD, OUTLINE_COLOUR);
    f->write_centered(b, 347, 150, grass ? "YES" : "NO");
    draw_button(s.gui, POLYGON_OK, "OK");
    draw_button(s.gui, POLYGON_CANCEL, "CANCEL");
    show_box(s.gui, POLYGON_BOX);
    show_cursor(s.gui);
}

// --- Food properties ---

const rect FOOD_BOX{200, 100, 442, 320};
const rect FOOD_CANCEL{271, 290, 371, 310};
const rect ANIM_FIELD{392, 264, 412, 284};

// The position of a label is the gravity value it stands for, since food_properties works the
// value out from the clicked row. A change of order here changes what a click stores.
void draw_food_box(editor_session& s, const char* title, int anim) {
    static const char* const labels[5] = {"Normal Food", "Gravity Up", "Gravity Down",
                                          "Gravity Left", "Gravity Right"};
    font* f = dialog_font(s);
    picture* b = buffer(s);
    hide_cursor(s.gui);
    draw_box(b, FOOD_BOX, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    f->write_centered(b, 321, 120, title);
    draw_button(s.gui, FOOD_CANCEL, "Cancel");
    for (int i = 0; i < 5; ++i) {
        // Rows are 20 high and start at y 138, so row 4 spans 218 to 238. The hit test in
        // food_properties repeats these numbers and must follow any change.
        const rect r{251, 138 + 20 * i, 391, 158 + 20 * i};
        draw_box(b, r, COLOUR_LIST, OUTLINE_COLOUR);
        f->write_centered(b, 321, r.y1 + 15, labels[i]);
    }
    f->write(b, 230, 279, "Food anim number (1-9):");
    draw_box(b, ANIM_FIELD, COLOUR_FIELD, OUTLINE_COLOUR);
    char number[16];
    // The animation is stored from 0 but shown from 1, so a stored 6 appears as 7;
    // type_anim_number takes the 1 off again.
    std::snprintf(number, sizeof number, "%d", anim + 1);
    f->write_centered(b, 402, 279, number);
    show_box(s.gui, FOOD_BOX);
    show_cursor(s.gui);
}

// The animation number typed into its field: 1 with one of 1..9, 0 on Esc.
int type_anim_number(editor_session& s, int* anim) {
    // The field is blanked to a dash to show that a key is awaited. Only the field's rectangle is
    // shown again, as the rest of the box has not changed.
    hide_cursor(s.gui);
    draw_box(buffer(s), ANIM_FIELD, COLOUR_FIELD, OUTLINE_COLOUR);
    dialog_font(s)->write_centered(buffer(s), 402, 282, "-");
    show_box(s.gui, ANIM_FIELD);
    show_cursor(s.gui);
    // Drops keys pressed before the field opened, which would otherwise be taken as the answer.
    clear_waiting_keys();
    for (;;) {
        const int key = wait_key();
        if (key == KEY_ESC) {
            return 0;
        }
        // One digit is the whole input, with no Enter: '7' stores 6. Other keys are passed over,
        // and Esc above returns before *anim is written.
        if (key >= '1' && key <= '9') {
            *anim = key - '1';
            return 1;
        }
    }
}

// --- Level properties ---

const rect LEVEL_BOX{130, 100, 570, 280};
const rect LEVEL_OK{270, 250, 340, 270};
const rect LEVEL_CANCEL{360, 250, 430, 270};
const rect GROUND_FIELD{230, 138, 310, 158};
const rect SKY_FIELD{230, 160, 310, 180};
const rect NAME_FIELD{230, 185, 550, 205};
const rect LGR_FIELD{230, 210, 310, 230};

// The level properties being edited.
struct level_fields {
    char ground[TEXTURE_NAME_SIZE];
    char sky[TEXTURE_NAME_SIZE];
    char name[LEVEL_NAME_SIZE];
    char lgr[LEVEL_GRAPHICS_SET_NAME_SIZE];
};

void draw_level_box(editor_session& s, const level_fields& fields) {
    font* f = dialog_font(s);
    picture* b = buffer(s);
    hide_cursor(s.gui);
    draw_box(b, LEVEL_BOX, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    f->write_centered(b, 350, 122, "Level properties");
    draw_button(s.gui, LEVEL_OK, "OK");
    draw_button(s.gui, LEVEL_CANCEL, "CANCEL");
    f->write(b, 140, 153, "Foreground:");
    f->write(b, 140, 175, "Background:");
    f->write(b, 140, 200, "Level name:");
    f->write(b, 140, 225, "LGR file:");
    draw_field_box(s.gui, GROUND_FIELD, fields.ground);
    draw_field_box(s.gui, SKY_FIELD, fields.sky);
    draw_field_box(s.gui, NAME_FIELD, fields.name);
    draw_field_box(s.gui, LGR_FIELD, fields.lgr);
    show_box(s.gui, LEVEL_BOX);
    show_cursor(s.gui);
}

// Edits only the copies in fields, so Cancel in the level box undoes whatever was chosen here. The
// result is reopened even if the inner choice was cancelled, because the inner box may have
// covered this one: the name editor, for example, spans x 50 to 600 and y 200 to 280, over the
// lower part of LEVEL_BOX.
box_click level_click(editor_session& s, level_fields& fields, int x, int y) {
    if (in_rect(x, y, GROUND_FIELD)) {
        pick_name(s, nullptr, fields.ground, nullptr, picked_name::texture);
    } else if (in_rect(x, y, SKY_FIELD)) {
        pick_name(s, nullptr, fields.sky, nullptr, picked_name::texture);
    } else if (in_rect(x, y, NAME_FIELD)) {
        edit_level_name(s, fields.name);
    } else if (in_rect(x, y, LGR_FIELD)) {
        // The picker works on a copy, so that a cancelled choice leaves fields.lgr as it was.
        char chosen[LEVEL_GRAPHICS_SET_NAME_SIZE];
        std::snprintf(chosen, sizeof chosen, "%s", fields.lgr);
        if (pick_graphics_set(s, chosen)) {
            std::snprintf(fields.lgr, sizeof fields.lgr, "%s", chosen);
        }
    } else {
        return box_click::ignored;
    }
    return box_click::reopened;
}

// Gives the level the edited properties; a new graphics set is loaded and
// the level fitted to it.
void apply_level_fields(editor_session& s, const level_fields& fields) {
    // The comparison has to come before the copying below, which overwrites the old names.
    if (!same_name(fields.ground, s.edited_level()->ground_name) ||
        !same_name(fields.sky, s.edited_level()->sky_name) ||
        !same_name(fields.name, s.edited_level()->level_name)) {
        s.changed = 1;
    }
    std::snprintf(s.edited_level()->ground_name, sizeof s.edited_level()->ground_name, "%s",
                  fields.ground);
    std::snprintf(s.edited_level()->sky_name, sizeof s.edited_level()->sky_name, "%s", fields.sky);
    std::snprintf(s.edited_level()->level_name, sizeof s.edited_level()->level_name, "%s",
                  fields.name);
    // An unchanged graphics set ends the work here, avoiding a reload and a refit of the level.
    if (same_name(fields.lgr, s.edited_level()->graphics_set_name)) {
        return;
    }
    s.changed = 1;
    std::snprintf(s.edited_level()->graphics_set_name, sizeof s.edited_level()->graphics_set_name,
                  "%s", fields.lgr);
    // The order matters: the level gets the new set name first, the set is loaded under that name,
    // and only then can the level be fitted to what s.graphics() returns. The new texture names
    // are already in place, so the fit sees them and not the old ones.
    load_graphics_set(s.context.loaded, s.edited_level()->graphics_set_name, &s.gui);
    // A nonzero result brings up the warning that parts were deleted. They are gone from the level
    // in memory, while the file on disk keeps them until the level is saved over it, which is why
    // the text advises another name.
    if (fit_level_to_graphics_set(s.edited_level(), s.graphics())) {
        dialog(s.gui, "The LGR file has changed since the last edition of this level and",
               "some parts (pictures, textures or border polygons) of the level",
               "must have been deleted!", "", "!!!!IMPORTANT!!!!",
               "If you do not want to loose these parts, do not save this level",
               "on its original name!");
    }
}

// --- View options ---

const rect VIEW_BOX{200, 100, 360, 230};
const rect VIEW_OK{260, 200, 300, 220};
const rect VIEW_SWITCHES[3] = {{310, 118, 340, 138}, {310, 140, 340, 160}, {310, 165, 340, 185}};

// Returns a pointer into the session's own filter, so a write through it takes effect without any
// OK. The index must be 0 to 2 and follows the order of VIEW_SWITCHES and of the labels in
// draw_view_box; the three lists must be changed together.
int* view_switch(editor_session& s, int i) {
    view_filter& shown = s.area.shown;
    int* options[3] = {&shown.polygons, &shown.grass, &shown.pictures};
    return options[i];
}

void draw_view_box(editor_session& s) {
    static const char* const labels[3] = {"View Polygons", "View Grass", "View Pictures"};
    // Each height is the top of its switch plus 15, for example 118 + 15 = 133, which puts the
    // label level with the Yes or No written inside the switch.
    static const int label_y[3] = {133, 155, 180};
    font* f = dialog_font(s);
    picture* b = buffer(s);
    hide_cursor(s.gui);
    draw_box(b, VIEW_BOX, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    draw_button(s.gui, VIEW_OK, "OK");
    for (int i = 0; i < 3; ++i) {
        const rect& r = VIEW_SWITCHES[i];
        f->write(b, 214, label_y[i], labels[i]);
        draw_box(b, r, COLOUR_FIELD, OUTLINE_COLOUR);
        f->write_centered(b, (r.x1 + r.x2) / 2, r.y1 + 15, *view_switch(s, i) ? "Yes" : "No");
    }
    show_box(s.gui, VIEW_BOX);
    show_cursor(s.gui);
}

// Leaves s.changed alone, since the switches belong to the editor's view and not to the level.
box_click view_click(editor_session& s, int x, int y) {
    for (int i = 0; i < 3; ++i) {
        if (in_rect(x, y, VIEW_SWITCHES[i])) {
            int* option = view_switch(s, i);
            *option = !*option;
            return box_click::changed;
        }
    }
    return box_click::ignored;
}

}  // namespace

// --- Fields ---

int edit_number(editor_session& s, rect field, int value) {
    // The cursor stays hidden for the whole edit, as only keys are read; both ways out of the loop
    // reach the show_cursor at the end.
    hide_cursor(s.gui);
    clear_waiting_keys();
    const int original = value;
    for (;;) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        draw_field(dialog_font(s), buffer(s), field, COLOUR_FIELD, text, 1);
        show_box(s.gui, field);
        const int key = wait_key();
        if (key == KEY_ESC) {
            value = original;
            break;
        }
        if (key == KEY_ENTER) {
            break;
        }
        if (key >= '0' && key <= '9') {
            // Limits the number to three digits: 99 followed by 9 gives 999, and from 100 on
            // further digits are ignored. Backspace drops the last digit by whole division, so 123
            // becomes 12.
            if (value < 100) {
                value = value * 10 + (key - '0');
            }
        } else if (key == KEY_BACKSPACE && value > 0) {
            value /= 10;
        }
    }
    show_cursor(s.gui);
    return value;
}

// The first valid letter, in either case, ends the edit without Enter. Esc returns the value
// passed in, so the caller can assign the result without checking for a cancel.
int edit_clipping(editor_session& s, rect field, int value) {
    hide_cursor(s.gui);
    draw_field(dialog_font(s), buffer(s), field, COLOUR_FIELD, "", 1);
    show_box(s.gui, field);
    clear_waiting_keys();
    for (;;) {
        const int key = wait_key();
        if (key == 'u' || key == 'U') {
            value = CLIPPING_UNCLIPPED;
            break;
        }
        if (key == 'g' || key == 'G') {
            value = CLIPPING_GROUND;
            break;
        }
        if (key == 's' || key == 'S') {
            value = CLIPPING_SKY;
            break;
        }
        if (key == KEY_ESC) {
            break;
        }
    }
    show_cursor(s.gui);
    return value;
}

// Edits the caller's buffer in place and keeps a copy for Esc to put back. Throughout the loop
// position stays between 0 and the length of the name, which the construction of head and both
// edit helpers rely on. It starts at 0, so the first letters typed go in front of an existing
// name.
void edit_level_name(editor_session& s, char* name) {
    char kept[LEVEL_NAME_SIZE];
    std::snprintf(kept, sizeof kept, "%s", name);
    save_working_copy(s.gui);
    s.redraw_all = 1;
    clear_waiting_keys();
    int position = 0;
    const rect box{50, 200, 600, 280};
    font* f = dialog_font(s);
    font* measure = s.gui.small_regular_font();
    for (;;) {
        hide_cursor(s.gui);
        draw_box(buffer(s), box, DIALOG_BACKGROUND, 5);
        f->write_centered(
            buffer(s), 325, 220,
            "Type in the name of the level and the designer and press ENTER (ESC to cancel)!");
        // A name measured as 200 wide starts at 300 - 100 = 200. The dash that marks the insertion
        // point is drawn 5 lower, shifted right by the width of the text before position.
        const int x = 300 - measure->text_width(name) / 2;
        f->write(buffer(s), x, 250, name);
        const std::string head(name, static_cast<std::size_t>(position));
        f->write(buffer(s), x + measure->text_width(head.c_str()), 255, "-");
        show_box(s.gui, box);
        show_cursor(s.gui);

        const int key = wait_key();
        const int length = static_cast<int>(std::strlen(name));
        if (key == KEY_ESC) {
            std::strcpy(name, kept);
            return;
        }
        if (key == KEY_ENTER) {
            // Enter is ignored while the name is empty, so an empty name cannot be confirmed; Esc
            // still leaves.
            if (name[0]) {
                return;
            }
        } else if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') ||
                   (key >= '0' && key <= '9') || key == ' ') {
            // Both limits are tested on the name as it stands before the key goes in: with 49
            // characters one more is accepted, with 50 none. Letters of the basic alphabet, digits
            // and spaces are the only characters that can be typed.
            const std::string shown = std::string("Ext: ") + name;
            if (length < MAX_LEVEL_NAME &&
                s.gui.menu_font()->text_width(shown.c_str()) <= WIDEST_LEVEL_NAME) {
                insert_at(name, position, static_cast<char>(key));
            }
        } else if (key == KEY_BACKSPACE) {
            if (position > 0) {
                // Steps back first, so the character before the insertion point goes; Delete
                // removes the one at it and leaves position where it is.
                delete_at(name, --position);
            }
        } else if (key == KEY_DELETE) {
            delete_at(name, position);
        } else if (key == KEY_LEFT) {
            if (position > 0) {
                --position;
            }
        } else if (key == KEY_RIGHT) {
            if (position < length) {
                ++position;
            }
        }
    }
}

// --- The dialogs ---

void picture_properties(editor_session& s, level_picture* picture) {
    int distance = picture->depth;
    int clipping = picture->clipping;
    const picture_defaults defaults = defaults_of(*s.graphics(), picture);
    s.redraw_all = 1;
    const ok_cancel_box box{PICTURE_OK, PICTURE_CANCEL, list_clicks(),
                            [&] { draw_picture_box(s, picture, defaults, distance, clipping); },
                            [&](int x, int y) {
                                if (in_rect(x, y, DISTANCE_FIELD)) {
                                    distance = edit_number(s, DISTANCE_FIELD, distance);
                                } else if (in_rect(x, y, CLIPPING_FIELD)) {
                                    clipping = edit_clipping(s, CLIPPING_FIELD, clipping);
                                } else {
                                    return box_click::ignored;
                                }
                                return box_click::changed;
                            }};
    if (!run_ok_cancel_box(s.gui, box)) {
        return;
    }
    // Compares before assigning, so that OK without an edit does not mark the level as changed.
    if (distance != picture->depth || clipping != picture->clipping) {
        s.changed = 1;
    }
    picture->depth = distance;
    picture->clipping = clipping;
}

// The flag is flipped in a local copy. For a flag of 0 or 1, two clicks bring back the starting
// value, and OK then leaves s.changed alone.
void polygon_properties(editor_session& s, polygon* polygon) {
    int grass = polygon->grass;
    s.redraw_all = 1;
    const ok_cancel_box box{POLYGON_OK, POLYGON_CANCEL, dialog_clicks_first_counts(),
                            [&] { draw_polygon_box(s, grass); },
                            [&](int x, int y) {
                                if (!in_rect(x, y, GRASS_TOGGLE)) {
                                    return box_click::ignored;
                                }
                                grass = !grass;
                                return box_click::changed;
                            }};
    if (!run_ok_cancel_box(s.gui, box)) {
        return;
    }
    if (grass != polygon->grass) {
        s.changed = 1;
    }
    polygon->grass = grass;
}

// No OK here: choosing a gravity or typing an animation number closes the
// box, and only Esc of the keys does anything.
void food_properties(editor_session& s, const char* title, int* gravity, int* anim) {
    s.redraw_all = 1;
    draw_food_box(s, title, *anim);
    click_detector clicks = list_clicks();
    for (;;) {
        // Asking first keeps wait_key from blocking, so the loop can go on polling the mouse. Keys
        // other than Esc are read and dropped.
        if (key_waiting()) {
            if (wait_key() == KEY_ESC) {
                return;
            }
            continue;
        }
        int x, y;
        if (!poll_left_click(s.gui, clicks, &x, &y)) {
            continue;
        }
        if (in_rect(x, y, FOOD_CANCEL)) {
            return;
        }
        if (x >= 251 && x <= 391 && y >= 138 && y <= 237) {
            // Turns the height into a row by whole division: y 178 gives 40 / 20 = 2, Gravity
            // Down, and the last accepted y, 237, gives 99 / 20 = 4, Gravity Right.
            const int g = (y - 138) / 20;
            *gravity = g > 4 ? 4 : g;
            s.changed = 1;
            return;
        }
        if (in_rect(x, y, ANIM_FIELD)) {
            if (type_anim_number(s, anim)) {
                s.changed = 1;
            }
            return;
        }
    }
}

// Copies the level's four names into fields, lets level_click change them, and hands them to
// apply_level_fields only after OK. A graphics set chosen in the box is therefore not loaded by
// this code until the box has closed.
void level_properties(editor_session& s) {
    level_fields fields;
    std::snprintf(fields.ground, sizeof fields.ground, "%s", s.edited_level()->ground_name);
    std::snprintf(fields.sky, sizeof fields.sky, "%s", s.edited_level()->sky_name);
    std::snprintf(fields.name, sizeof fields.name, "%s", s.edited_level()->level_name);
    std::snprintf(fields.lgr, sizeof fields.lgr, "%s", s.edited_level()->graphics_set_name);
    s.redraw_all = 1;
    const ok_cancel_box box{LEVEL_OK, LEVEL_CANCEL, dialog_clicks(),
                            [&] { draw_level_box(s, fields); },
                            [&](int x, int y) { return level_click(s, fields, x, y); }};
    if (run_ok_cancel_box(s.gui, box)) {
        apply_level_fields(s, fields);
    }
}

// OK, Enter and Esc all close it: the switches take effect at once.
void view_options(editor_session& s) {
    s.redraw_all = 1;
    const ok_cancel_box box{VIEW_OK, NO_BUTTON, dialog_clicks_first_counts(),
                            [&] { draw_view_box(s); },
                            [&](int x, int y) { return view_click(s, x, y); }};
    // The result is ignored because there is nothing to apply or undo: view_click has already
    // changed the session's filter.
    run_ok_cancel_box(s.gui, box);
}
