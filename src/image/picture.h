#pragma once
// picture: the one picture type. A rectangle of 8-bit palette indices reached
// row by row through a row table, so that a picture can also be a window onto
// another one (make_window_onto) without copying. With the physical flag set it
// stands for the screen itself (image/screen_pictures.h): its pixel traffic goes to the
// screen rows of platform/screen.h. With a run list it is a sprite, and blit
// copies only its opaque pixels.

#include <cstdio>

// Run list bytes: "K" count = opaque pixels, "N" count = transparent pixels.
inline constexpr unsigned char SPRITE_OPAQUE = 'K';
inline constexpr unsigned char SPRITE_TRANSPARENT = 'N';
// The scratch area of build_run_list: a list must stay below this many bytes.
inline constexpr int SPRITE_SCRATCH_SIZE = 20000;
// The blit argument value that stands for the whole source.
inline constexpr int BLIT_WHOLE = -10000;
// Frame strips: frames are FRAME_SIZE x FRAME_SIZE, at most MAX_FRAMES.
inline constexpr int FRAME_SIZE = 40;
inline constexpr int MAX_FRAMES = 1000;

// The odd-row mode: while on, every row gets one spare byte and every odd
// row starts one byte into its storage. The graphics-set loader turns it on
// while it builds its textures.
void set_odd_row_mode(bool on);
bool odd_row_mode();

class picture {
  public:
    // A picture with no rows (success 0), e.g. a header that later shares
    // another picture's rows.
    picture();
    // A blank picture of colour 0.
    picture(int xsize, int ysize);
    // Loads a ".pcx" or ".spr" file (by the name's last dot, any case). With
    // an open file, reads from its current position and leaves it open;
    // otherwise opens the name through archive_open.
    explicit picture(const char* name, std::FILE* file = nullptr);
    ~picture();

    picture(const picture&) = delete;
    picture& operator=(const picture&) = delete;

    // The screen picture: physical flag set, the given size, no rows.
    static picture* new_physical(int xsize, int ysize);

    // Allocates the rows (cleared to 0). Returns 1.
    int allocate(int xsize, int ysize);

    // Writes a ".pcx" (with the 6-bit palette, or a grey ramp without one)
    // or a ".spr" (into the open file when given), by the name's first dot.
    void save(const char* name, const unsigned char* palette = nullptr, std::FILE* file = nullptr);

    int get_xsize() const { return xsize; }
    int get_ysize() const { return ysize; }

    // Outside the picture nothing happens.
    void put_pixel(int x, int y, unsigned char colour);
    // Same as the free get_pixel.
    unsigned char get_pixel(int x, int y) const;
    unsigned char* row_pointer(int y);

    void fill(unsigned char colour);
    // Corners in any order; clipped.
    void fill_box(int x1, int y1, int x2, int y2, unsigned char colour);
    // Recolours a horizontal (vertical) run of n pixels through a 256-byte table.
    void recolour_horizontal_run(int x, int y, int n, const unsigned char* table);
    void recolour_vertical_run(int x, int y, int n, const unsigned char* table);
    // Horizontal or vertical lines only; clipped.
    void line(int x1, int y1, int x2, int y2, unsigned char colour);
    // How many pixels from (x, y) rightwards, before column end, equal the
    // pixel at (x, y) (at least 1).
    int run_length(int x, int y, int end);
    void flip_vertical();
    // Turns this picture into a window onto outer's rectangle (x1, y1)-(x2, y2).
    // This picture must have been allocated with at least as many rows.
    void make_window_onto(int x1, int y1, int x2, int y2, picture* outer);
    // Builds the run list; transparent colour default: the pixel at (0, 0).
    void make_sprite();
    void make_sprite(unsigned char transparent);
    // Writes the picture as SPR (into the open file when given).
    void write_spr(const char* name, std::FILE* file = nullptr);

    // The frame header of the back buffer: use owner's row table while
    // locked, and drop it again. The rows stay owner's.
    void share_rows(picture* owner);
    void drop_shared_rows();

    // --- The data, in order ---
    int physical = 0;
    int xsize = 0;
    int ysize = 0;
    unsigned char** rows = nullptr;  // ysize entries (row_capacity allocated)
    unsigned char** blocks = nullptr;
    int block_count = 0;
    unsigned char* run_list = nullptr;  // run list, null unless a sprite
    unsigned short run_list_length = 0;
    int success = 0;

    // Bookkeeping of the row table itself.
    int row_capacity = 0;      // entries in rows
    int stride = 0;            // bytes between rows of one block
    bool rows_shared = false;  // rows belong to another picture

  private:
    void free_all();
};

// The pixel at (x, y); 0 outside the picture.
unsigned char get_pixel(const picture* pic, int x, int y);

// Copies the rectangle (x1, y1)-(x2, y2) of source to dest at (x, y),
// clipped to both; x1 == BLIT_WHOLE stands for the whole source. A sprite
// source copies only its opaque pixels.
void blit(picture* dest, picture* source, int x, int y, int x1 = BLIT_WHOLE, int y1 = BLIT_WHOLE,
          int x2 = BLIT_WHOLE, int y2 = BLIT_WHOLE);

// Resamples the whole source into the rectangle of dest (nearest pixel at
// pixel centres); without a rectangle, into the whole of dest.
void resample(picture* dest, picture* source, int x1, int y1, int x2, int y2);
void resample(picture* dest, picture* source);

// Builds the run list of pic with the given transparent colour.
void build_run_list(picture* pic, unsigned char transparent);

// Sprite frames cut from a strip of 40-pixel-wide frames. Each frame is
// flipped top to bottom and made a sprite with the strip's pixel (0, 0) as
// transparent colour. The name is shown in the messages.
class frame_list {
  public:
    frame_list(picture* strip, const char* name);
    ~frame_list();

    frame_list(const frame_list&) = delete;
    frame_list& operator=(const frame_list&) = delete;

    int count() const { return frame_count; }
    // Frame index (0-based).
    picture* get(int index);
    // The frame shown at game time t: trunc(t / 0.014) mod count.
    picture* frame_at_time(double t);

  private:
    frame_list();
    int frame_count = 0;
    picture* frames[MAX_FRAMES] = {};
};
