/*
 * Writes the editor's top panel from the session. The status line goes into the screen buffer,
 * while the help line and the info field are also copied to the screen at once. The help text is
 * remembered in the session, so it can be redrawn without being passed again. The info field is
 * composed in an image of its own, begun by info_begin and put on view by info_show; the names
 * last shown are remembered so that an unchanged picture is not redrawn.
 */
#include "editor/panel.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "editor/colours.h"
#include "editor/files.h"
#include "editor/placed_picture.h"
#include "editor/session.h"
#include "editor/snapping.h"
#include "editor/view.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level_object.h"
#include "lgr/graphics_set.h"

namespace {

constexpr int INFO_WIDTH = 400;
constexpr int INFO_HEIGHT = 17;
constexpr int INFO_X = 226;
constexpr int INFO_Y = 2;
constexpr int INFO_RIGHT = 540;

// Indexed by tool number, so the order has to follow the tools' numbering. Adjacent literals
// without a comma form one entry, and each entry must fit HELP_LINE_SIZE or show_help_line stops
// with an error.
const char* const TOOL_HELP[TOOL_COUNT] = {
    "Move the cursor near a vertex or an object center you want to move, and click left button.",
    "Click the left button to place the first corner of zoom window.",
    "If you click left button near a vertex you will add to a polygon, else create a new "
    "polygon.",
    "Click the left button near the vertex you want to delete.",
    "Click the left button near any vertex of the polygon you want to delete.",
    "Click the left button to place a new Food object.",
    "Click the left button to place a new Killer object.",
    "Click the left button near the center of the object you want to delete.",
    "Click the left button to place a new Picture. Right button chooses picture.",
    "Click the left button near the left-up corner of the picture you want to delete. Right "
    "chooses."};

font* regular_font(const editor_session& s) {
    return s.gui.small_regular_font();
}

font* bold_font(const editor_session& s) {
    return s.gui.dialog_font();
}

// Creates the image on first use, then clears and reuses it. The session owns it. Positions
// written into it are relative to the image: x 50 appears at 276 on the screen.
picture* info_begin(editor_session& s) {
    if (!s.info_panel) {
        s.info_panel = std::make_unique<picture>(INFO_WIDTH, INFO_HEIGHT);
    }
    s.info_panel->fill(COLOUR_PANEL);
    return s.info_panel.get();
}

// Only the part left of the zoom value is copied: the panel image is wider
// than the room before "Zoom:".
void info_show(editor_session& s) {
    picture* buffer = s.gui.screen_buffer;
    // The offset to the right edge is 540 - 226 = 314, well inside the 400 pixels of the image, so
    // long texts are cut off before the zoom value.
    blit(buffer, s.info_panel.get(), INFO_X, INFO_Y, 0, 0, INFO_RIGHT - INFO_X, INFO_HEIGHT - 1);
    draw_snap_status(s);
    blit_rect_to_screen(buffer, INFO_X, INFO_Y, INFO_RIGHT, 30);
}

}  // namespace

void draw_status_line(editor_session& s) {
    picture* buffer = s.gui.screen_buffer;
    regular_font(s)->write(buffer, 6, 15, "File:");
    char* file = editor_file_name(s);
    // The upper-casing is done in place, through the pointer editor_file_name returns, and not on
    // a local copy.
    for (char* c = file; *c; ++c) {
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    const char* shown = file[0] ? file : "UNNAMED";
    bold_font(s)->write(buffer, 41, 15, shown);
    // The state follows 3 pixels after the name, whose width has to be measured in the bold font
    // it was written in.
    regular_font(s)->write(buffer, 41 + bold_font(s)->text_width(shown) + 3, 15,
                           s.changed ? "(Changed)" : "(Unchanged)");

    // Null keeps the remembered text and just draws it again.
    show_help_line(s, nullptr);

    regular_font(s)->write(buffer, 543, 15, "Zoom:");
    char zoom[64];
    std::snprintf(zoom, sizeof zoom, "%lf", zoom_value(s.area.view));
    char* point = std::strchr(zoom, '.');
    // "%lf" prints six decimals; cutting at point[5] leaves the point and four digits, so
    // "1.000000" becomes "1.0000".
    if (point && std::strlen(point) > 5) {
        point[5] = 0;
    }
    // From 10 upwards the text has seven or more characters ("12.5000") and starts 4 pixels
    // further left.
    bold_font(s)->write(buffer, std::strlen(zoom) < 7 ? 584 : 580, 15, zoom);
}

void show_help_line(editor_session& s, const char* text) {
    if (text) {
        // Checked before the copy, because strcpy has no limit of its own. A text of exactly
        // HELP_LINE_SIZE characters is accepted.
        if (std::strlen(text) > HELP_LINE_SIZE) {
            internal_error("toolhelp-ben strlen( text ) > 100!", text);
        }
        std::strcpy(s.help_line, text);
    }
    // The cross may reach into the help line; keep it out of the copy.
    const bool shown = s.gui.cursor.shown;
    // A cursor that was already hidden stays hidden afterwards.
    if (shown) {
        hide_cursor(s.gui);
    }
    picture* buffer = s.gui.screen_buffer;
    buffer->fill_box(1, 18, 638, 34, COLOUR_PANEL);
    regular_font(s)->write(buffer, 10, 30, s.help_line);
    blit_rect_to_screen(buffer, 1, 18, 638, 34);
    if (shown) {
        show_cursor(s.gui);
    }
}

const char* tool_help_line(int tool) {
    if (tool < 0 || tool >= TOOL_COUNT) {
        // Out of range gives a text rather than null, since show_help_line would take null as a
        // request to repeat the old line.
        return "Ehhez a tool-hoz meg nincs alaphelp!";
    }
    return TOOL_HELP[tool];
}

void forget_info_names(editor_session& s) {
    for (auto& name : s.info_shown) {
        // An empty string would not do as the mark: info_picture may be called with three empty
        // names to blank the field, and that call would then match and be skipped.
        std::strcpy(name, "\x01");
    }
}

void info_picture(editor_session& s, const char* picture_name, const char* texture,
                  const char* mask, int distance, int clipping) {
    // Only the names are compared. To show a new distance or clipping under the same names, call
    // forget_info_names first.
    if (std::strcmp(picture_name, s.info_shown[0]) == 0 &&
        std::strcmp(texture, s.info_shown[1]) == 0 && std::strcmp(mask, s.info_shown[2]) == 0) {
        return;
    }
    // The field shows either a picture or a texture with its mask, so a caller must leave one side
    // empty. With all three names empty it is merely cleared.
    if (picture_name[0] && (texture[0] || mask[0])) {
        internal_error("89hukjk");
    }
    std::snprintf(s.info_shown[0], sizeof s.info_shown[0], "%s", picture_name);
    std::snprintf(s.info_shown[1], sizeof s.info_shown[1], "%s", texture);
    std::snprintf(s.info_shown[2], sizeof s.info_shown[2], "%s", mask);
    picture* panel = info_begin(s);
    char text[64];
    if (picture_name[0]) {
        regular_font(s)->write(panel, 0, 14, "PICTURE:");
        std::snprintf(text, sizeof text, "%s (%d)  %s", picture_name, distance,
                      clipping_letter(clipping));
        bold_font(s)->write(panel, 60, 14, text);
    } else if (texture[0] || mask[0]) {
        regular_font(s)->write(panel, 0, 14, "TEXTURE:");
        bold_font(s)->write(panel, 60, 14, texture);
        regular_font(s)->write(panel, 126, 14, "MASK:");
        std::snprintf(text, sizeof text, "%s (%d)  %s", mask, distance, clipping_letter(clipping));
        bold_font(s)->write(panel, 164, 14, text);
    }
    info_show(s);
}

void info_object(editor_session& s, int type, int gravity, int anim) {
    // The object replaces whatever picture info was on view, so the remembered names no longer
    // hold; without this, returning to the same picture would leave the object's text standing.
    // Objects themselves are redrawn on every call.
    forget_info_names(s);
    picture* panel = info_begin(s);
    regular_font(s)->write(panel, 0, 14, "Object:");
    static const char* const food_names[5] = {"Food", "Grav. Up", "Grav. Down", "Grav. Left",
                                              "Grav. Right"};
    const char* name = "";
    if (type == OBJECT_EXIT) {
        name = "Exit";
    } else if (type == OBJECT_START) {
        name = "Start";
    } else if (type == OBJECT_KILLER) {
        name = "Killer";
    } else if (type == OBJECT_FOOD && gravity >= 0 && gravity <= 4) {
        name = food_names[gravity];
    }
    bold_font(s)->write(panel, 50, 14, name);
    if (type == OBJECT_FOOD) {
        regular_font(s)->write(panel, 130, 14, "Anim num:");
        char number[16];
        // Animations are counted from 0 inside and from 1 on the panel.
        std::snprintf(number, sizeof number, "%d", anim + 1);
        bold_font(s)->write(panel, 193, 14, number);
    }
    info_show(s);
}

void chosen_picture_info(editor_session& s) {
    if (!s.graphics()) {
        internal_error("89u5t4");
    }
    // Both stay 0 if neither name is found in the graphics set.
    int distance = 0;
    int clipping = 0;
    const int picture = s.graphics()->find_picture(s.graphics()->chosen_picture);
    const int texture = s.graphics()->find_texture(s.graphics()->chosen_texture);
    // A chosen picture takes precedence over a texture. The mask adds no values of its own: the
    // distance and clipping shown beside it are the texture's.
    if (s.graphics()->chosen_picture[0] && picture >= 0) {
        distance = s.graphics()->decorations[picture].depth;
        clipping = s.graphics()->decorations[picture].clipping;
    } else if (texture >= 0) {
        distance = s.graphics()->textures[texture].depth;
        clipping = s.graphics()->textures[texture].clipping;
    }
    info_picture(s, s.graphics()->chosen_picture, s.graphics()->chosen_texture,
                 s.graphics()->chosen_mask, distance, clipping);
}
