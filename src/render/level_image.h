#pragma once
// level_image: the level rasterised once, at load, into run-length rows. Every
// image row is a list of runs; a run says what its pixels show (sky, ground,
// nothing, or the pixels of a texture or picture) and, while the image is
// being built, how far away that is. Pictures and grass are merged into the
// runs by distance during the build, so drawing a frame (draw_window) is only a
// row-by-row copy of a window of the image.
//
// Image rows grow upwards like the back buffer: pixel (x, y) of an image is
// the level position origin + (x, y) / scale, in segment coordinates (y up).
//
// Life cycle: build (node lists in a pool) -> finishing passes -> compact()
// (one array of runs) -> free_build_pool() (pool gone) -> any number of
// draw_window calls. The destructor insists on the finished state.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/vec2.h"

class segment_grid;

class level;
class picture;
class polygon;
class graphics_set;
class level_picture;
struct segment;

constexpr int MAX_IMAGE_ROWS = 12000;  // rows of an image

// Run values. Codes below PX_SOURCE; PX_TEXTURE + n is texture n of the
// graphics set, not yet resolved into its pixels; PX_SOURCE + i reads the
// pixels of source row i (see level_image_sources) from the run's offset on.
constexpr int PX_SKY = 0;     // sky
constexpr int PX_GROUND = 1;  // ground
constexpr int PX_EMPTY = 2;   // nothing: the target's pixels stay
constexpr int PX_TEXTURE = 10;
constexpr int PX_SOURCE = 2048;

// What a merged run may cover.
constexpr int COVER_GROUND = 0;  // ground only (and nearer pictures)
constexpr int COVER_SKY = 1;     // sky only (and nearer sky pictures)
constexpr int COVER_ALL = 2;     // sky, ground and farther pictures
constexpr int COVER_HOLES = 3;   // holes of the front image

// Image kinds.
constexpr int LEVEL_IMAGE_PLAY = 0;
constexpr int LEVEL_IMAGE_NAVIGATOR = 1;

// The length of a row's last run: it reaches beyond any window.
constexpr int LAST_RUN_LENGTH = 1000000;

// A run's content: a code, or a source row with the column (byte offset)
// of the run's first pixel in it.
struct run_value {
    int content = PX_GROUND;
    int offset = 0;

    bool is_source() const { return content >= PX_SOURCE; }
    // The value of the column `columns` further on.
    run_value advanced(int columns) const {
        return is_source() ? run_value{content, offset + columns} : *this;
    }
    bool operator==(const run_value&) const = default;
};

inline run_value code_value(int code) {
    return run_value{code, 0};
}

// The rows of pixel data that the runs of an image read from: decoration
// picture data, texture, grass and ground rows, colour rows. A run refers to
// them by index, never by address. The rows of the graphics set are entered
// the first time a run needs them.
class level_image_sources {
  public:
    // The set may be null when only add() is used.
    explicit level_image_sources(const graphics_set* set);
    const graphics_set* graphics() const { return set_; }

    // Index of a new source row.
    int add(const unsigned char* row);
    const unsigned char* row(int index) const { return rows_[index]; }
    int count() const { return static_cast<int>(rows_.size()); }
    const unsigned char* const* rows() const { return rows_.data(); }
    static run_value value(int index, int offset) { return run_value{PX_SOURCE + index, offset}; }
    const unsigned char* pixels(const run_value& v) const {
        return rows_[v.content - PX_SOURCE] + v.offset;
    }

    // Byte `offset` of decoration picture i's data.
    run_value picture(int i, int offset);
    // Column of a row of texture t, of grass picture g, of the tiled ground.
    run_value texture(int t, int row, int column);
    run_value grass(int g, int row, int column);
    run_value ground(int row, int column);

  private:
    int rows_of(::picture* picture, std::vector<int>& bases, int i);

    const graphics_set* set_;
    std::vector<const unsigned char*> rows_;
    std::vector<int> picture_base_;
    std::vector<int> texture_base_;
    std::vector<int> grass_base_;
    std::vector<int> ground_base_;
};

// A finished run: its length and value.
struct image_run {
    int length;
    int content;
    int offset;
};

// A run of a row still being built, as the tests and tools look at it.
struct image_building_run {
    int x;
    int length;
    int depth;
    run_value value;
};

class level_image {
  public:
    // Builds the sky/ground image of the level (whose lines are in grid) at the scale of
    // the mode. Mode LEVEL_IMAGE_PLAY also merges the pictures and the grass (only with
    // details on; needs the graphics set), mode LEVEL_IMAGE_NAVIGATOR the killer marks (needs
    // the set for their colour). Without a set (null) the image has no sources.
    level_image(const level& level, const graphics_set* set, segment_grid& grid, int mode,
                bool details);
    // A blank image with the frame of `like`: every row one run of `fill`
    // at distance 0 (the front image starts as all PX_EMPTY).
    level_image(const level_image& like, int fill);
    // A blank play image of the given frame, every row ground; for tests
    // of the merge rules.
    level_image(int column_count, int row_count, int fill);
    ~level_image() noexcept(false);

    level_image(const level_image&) = delete;
    level_image& operator=(const level_image&) = delete;

    // --- Building ---
    void add_segment(const segment& segment);
    // Sorts and cleans one row's crossings and turns them into runs.
    void sort_row(int row);
    void add_run(run_value value, int depth, int x1, int x2, int row, int cover);

    // Moves the pixels that must cover the bikes into the front image:
    // grass texture just below near pictures (the edge pass), then every
    // run nearer than 500 (the front split).
    void edge_pass();
    void split_front(level_image& front);

    // --- Finishing ---
    void resolve_short_ground_runs();
    void merge_codes();
    void resolve_texture_runs();
    void compact();
    void free_build_pool();

    // --- Drawing ---
    // Copies the window of the image whose lower-left pixel shows the level
    // position `camera` into target's rectangle (x1, y1)-(x2, y2). View 1
    // uses the first set of row cursors, any other view the second.
    void draw_window(int view, picture* target, vec2 camera, int x1, int y1, int x2, int y2);

    // The sources the runs read from (shared by the back and front images).
    void set_sources(std::shared_ptr<level_image_sources> sources);
    std::shared_ptr<level_image_sources> sources() const { return sources_; }

    // The tiled textures that ground and sky runs are drawn from (play
    // images), taken from the graphics set when the image is built.
    void set_tiles(picture* ground, int ground_period, picture* sky, int sky_period);

    // --- Looking at it ---
    int mode() const { return mode_; }
    vec2 origin() const { return origin_; }
    double width() const { return width_; }
    double height() const { return height_; }
    int column_count() const { return column_count_; }
    int row_count() const { return row_count_; }
    double scale() const;
    bool finished() const { return compact_ != nullptr; }
    // The runs of a row while building, from the row's start.
    std::vector<image_building_run> building_row(int row) const;
    // The runs of a row of a finished image.
    const image_run* row_runs(int row, int* count) const;
    int total_runs() const { return compact_count_; }

  private:
    struct node {
        int next;
        int prev;
        int x;  // first column
        int length;
        int depth;
        run_value value;
    };
    struct cursor {
        int x;
        int index;
    };

    void init_rows(int fill);
    void frame_from_segments(segment_grid& grid);
    void enter_segments(segment_grid& grid);
    // The graphics set the sources read from (null without sources).
    const graphics_set* graphics() const;
    void add_pictures(const level& level, int clipping, int cover);
    void add_picture(const level_picture& s, int cover);
    void add_grass(const level& level);
    void add_grass_polygon(const polygon& polygon);
    void draw_grass_picture(int index, int x, int y, int texture_code);
    void add_killer_marks(const level& level);
    void lower_sky_distances();
    void gather_rows();

    int new_node(int x, int length, int depth, run_value value);
    void link_after(int after, int n);
    void unlink(int n);
    static node* allocate_block();
    void grow_pool();
    int find_node(int row, int x);
    int walk_to(int n, int x) const;
    int merge_run_piece(int n, run_value value, int x1, int x2, int depth, int prev, bool& merge,
                        int cover);
    // What the rows of one draw_window call read from.
    struct row_sources {
        const unsigned char* const* pictures = nullptr;  // the source rows
        const unsigned char* ground_row = nullptr;
        const unsigned char* sky_row = nullptr;
        int ground_width = 640, ground_period = 640, ground_start = 0;
        int sky_width = 640, sky_period = 640, sky_start = 0;
    };
    void copy_row(int view, int image_row, unsigned char* out, int image_x1, int image_x2,
                  const row_sources& src);
    // The columns and rows a window may read, inclusive.
    struct image_inside {
        int left, right, bottom, top;
    };
    // A row of a window that reaches past the inside: rows beyond show the
    // nearest inside row's runs, columns beyond continue its edge run.
    void copy_row_beyond(int view, const image_inside& inside, long long image_row,
                         unsigned char* out, int image_x1, long long image_x2,
                         const row_sources& src);
    // n pixels continuing what row image_row shows at `column`, offset columns
    // after the window's first.
    void fill_like(int image_row, int column, unsigned char* out, int offset, int n,
                   const row_sources& src) const;

    int mode_ = LEVEL_IMAGE_PLAY;
    vec2 origin_;
    double width_ = 0.0;
    double height_ = 0.0;
    int column_count_ = 0;
    int row_count_ = 0;

    // The node pool while building: blocks of POOL_BLOCK_NODES nodes, so
    // that growing it never moves a node.
    static constexpr int POOL_SHIFT = 16;
    static constexpr int POOL_BLOCK_NODES = 1 << POOL_SHIFT;
    node& at(int n) { return blocks_[n >> POOL_SHIFT][n & (POOL_BLOCK_NODES - 1)]; }
    const node& at(int n) const { return blocks_[n >> POOL_SHIFT][n & (POOL_BLOCK_NODES - 1)]; }
    std::vector<node*> blocks_;
    int pool_used_ = 0;
    int pool_capacity_ = 0;
    std::vector<int> head_;
    std::vector<int> tail_;
    std::vector<int> hint_;
    // Per row, for every 2^mark_shift_-th column, the node that held it
    // when last looked at (see find_node).
    static constexpr int MIN_MARK_SHIFT = 10;
    static constexpr int MAX_MARKS_PER_ROW = 256;
    static constexpr int DEAD_NODE = -1000000000;  // x of an unlinked node
    std::vector<int> marks_;
    int mark_shift_ = MIN_MARK_SHIFT;
    int marks_per_row_ = 1;
    std::vector<int> scratch_;

    // The finished image.
    image_run* compact_ = nullptr;
    int compact_count_ = 0;
    std::vector<int> row_first_;
    std::vector<cursor> cursor1_;
    std::vector<cursor> cursor2_;

    std::shared_ptr<level_image_sources> sources_;
    picture* ground_ = nullptr;
    int ground_period_ = 1;
    picture* sky_ = nullptr;
    int sky_period_ = 1;
};

// The image column and row of a level position p (segment coordinates).
struct pixel_pos {
    int x;
    int y;
};
pixel_pos pixel_position(const level_image& image, vec2 p);

// trunc toward zero into an int; beyond the int range it saturates, NaN
// gives the lowest int.
int trunc_int(double v);
