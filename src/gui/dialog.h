#pragma once
// The modal message box and the small kit every editor dialog is built from:
// framed boxes, buttons, text fields, scroll arrows, a rectangle test, a list
// scroll clamp, and the software mouse cursor (a cross drawn by inverting
// pixels, in the gui's screen buffer and on the screen alike).

class picture;
class font;
struct gui_context;

// A screen rectangle, inclusive corners.
struct rect {
    int x1, y1, x2, y2;
};

// Fixed colour indices of the dialogs.
inline constexpr int DIALOG_BACKGROUND = 4;
inline constexpr int BUTTON_BACKGROUND = 8;
inline constexpr int OUTLINE_COLOUR = 0;

// The software cursor: a cross at (x, y), upright or diagonal, drawn by
// inverting pixels while shown.
struct software_cursor {
    int x = 0;
    int y = 0;
    bool shown = false;
    bool diagonal = false;
};

// The level editor while it runs. Dialogs open over its screen, keep its
// cursor shown, and ask it to redraw itself once they are closed.
class editor_link {
  public:
    virtual void redraw_after_dialog() = 0;

  protected:
    ~editor_link() = default;
};

// Shows the message lines s1.. (up to the first null); "GOMBOK" followed by
// one to three labels gives the buttons, else a single "OK". Returns the
// chosen button's index. A single "VISSZATER" button draws the box and
// returns at once.
int dialog(gui_context& gui, const char* s1, const char* s2 = nullptr, const char* s3 = nullptr,
           const char* s4 = nullptr, const char* s5 = nullptr, const char* s6 = nullptr,
           const char* s7 = nullptr, const char* s8 = nullptr, const char* s9 = nullptr,
           const char* s10 = nullptr, const char* s11 = nullptr, const char* s12 = nullptr,
           const char* s13 = nullptr, const char* s14 = nullptr, const char* s15 = nullptr,
           const char* s16 = nullptr, const char* s17 = nullptr, const char* s18 = nullptr,
           const char* s19 = nullptr, const char* s20 = nullptr, const char* s21 = nullptr,
           const char* s22 = nullptr, const char* s23 = nullptr, const char* s24 = nullptr);

// Hide and show the cursor cross; they must alternate.
void hide_cursor(gui_context& gui);
void show_cursor(gui_context& gui);
// Moves the shown cursor to (x, y).
void move_cursor(gui_context& gui, int x, int y);

void draw_box(picture* image, int x1, int y1, int x2, int y2, int fill, int frame);
void draw_box(picture* image, rect r, int fill, int frame);
int in_rect(int x, int y, rect r);
// A text field's inside with centred text, optionally with an underline
// cursor after it.
void draw_field(font* text_font, picture* image, rect r, int fill, const char* text,
                int with_cursor);
void draw_field_left(font* text_font, picture* image, rect r, int fill, const char* text);
// The chevron of a long scroll button (up != 0: pointing up).
void draw_arrow(picture* image, rect r, int colour, int up);
// Keeps a list's selection inside 0..count-1 and visible from first.
void clamp_scroll(int& selected, int& first, int count, int visible);
