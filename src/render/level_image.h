#pragma once
// ecset: the level rasterised once, at load, into run-length rows. Every
// image row is a list of runs; a run says what its pixels show (sky, ground,
// nothing, or the pixels of a texture or picture) and, while the image is
// being built, how far away that is. Pictures and grass are merged into the
// runs by distance during the build, so drawing a frame (kitesz) is only a
// row-by-row copy of a window of the image.
//
// Image rows grow upwards like the back buffer: pixel (x, y) of an image is
// the level position origin + (x, y) / scale, in segment coordinates (y up).
//
// Life cycle: build (node lists in a pool) -> finishing passes -> compact()
// (one array of runs) -> deletemdarabok() (pool gone) -> any number of
// kitesz calls. The destructor insists on the finished state.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/vec2.h"

class pic8;
class gyuru;
class lgrfile;
class sprite;
struct vonal;

constexpr int MAXECSETSOR = 12000;  // rows of an image

// Run values. Codes below PX_SOURCE; PX_TEXTURE + n is texture n of the
// graphics set, not yet resolved into its pixels; PX_SOURCE + i reads the
// pixels of source row i (see ecset_sources) from the run's offset on.
constexpr int PX_EG = 0;    // sky
constexpr int PX_FOLD = 1;  // ground
constexpr int PX_URES = 2;  // nothing: the target's pixels stay
constexpr int PX_TEXTURE = 10;
constexpr int PX_SOURCE = 2048;

// What a merged run may cover.
constexpr int FAZIS_FOLDRE = 0;    // ground only (and nearer pictures)
constexpr int FAZIS_EGRE = 1;      // sky only (and nearer sky pictures)
constexpr int FAZIS_MINDENRE = 2;  // sky, ground and farther pictures
constexpr int FAZIS_LYUKRA = 3;    // holes of the front image

// Image kinds.
constexpr int ECSET_PLAY = 0;
constexpr int ECSET_NAVIGATOR = 1;

// The length of a row's last run: it reaches beyond any window.
constexpr int ECSET_LAST_RUN = 1000000;

// A run's content: a code, or a source row with the column (byte offset)
// of the run's first pixel in it.
struct run_value {
    int pixelek = PX_FOLD;
    int offset = 0;

    bool is_source() const { return pixelek >= PX_SOURCE; }
    // The value of the column `columns` further on.
    run_value advanced(int columns) const {
        return is_source() ? run_value{pixelek, offset + columns} : *this;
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
class ecset_sources {
  public:
    // The set may be null when only add() is used.
    explicit ecset_sources(const lgrfile* set);

    // Index of a new source row.
    int add(const unsigned char* row);
    const unsigned char* row(int index) const { return rows_[index]; }
    int count() const { return static_cast<int>(rows_.size()); }
    const unsigned char* const* rows() const { return rows_.data(); }
    static run_value value(int index, int offset) { return run_value{PX_SOURCE + index, offset}; }
    const unsigned char* pixels(const run_value& v) const {
        return rows_[v.pixelek - PX_SOURCE] + v.offset;
    }

    // Byte `offset` of decoration picture i's data.
    run_value picture(int i, int offset);
    // Column of a row of texture t, of grass picture g, of the tiled ground.
    run_value texture(int t, int row, int column);
    run_value grass(int g, int row, int column);
    run_value ground(int row, int column);

  private:
    int rows_of(pic8* picture, std::vector<int>& bases, int i);

    const lgrfile* set_;
    std::vector<const unsigned char*> rows_;
    std::vector<int> picture_base_;
    std::vector<int> texture_base_;
    std::vector<int> grass_base_;
    std::vector<int> ground_base_;
};

// A finished run: its length and value.
struct ecset_run {
    int hossz;
    int pixelek;
    int offset;
};

// A run of a row still being built, as the tests and tools look at it.
struct ecset_building_run {
    int x;
    int hossz;
    int tavolsag;
    run_value value;
};

class ecset {
  public:
    // Builds the sky/ground image of the current level (Ptop, Pszak) at the
    // scale of the mode. Mode ECSET_PLAY also merges the pictures and the
    // grass (only with details on; needs Plgr), mode ECSET_NAVIGATOR the
    // killer marks (needs Plgr for their colour).
    ecset(int mode, bool details);
    // A blank image with the frame of `like`: every row one run of `fill`
    // at distance 0 (the front image starts as all PX_URES).
    ecset(const ecset& like, int fill);
    // A blank play image of the given frame, every row ground; for tests
    // of the merge rules.
    ecset(int maxx, int sorszam, int fill);
    ~ecset() noexcept(false);

    ecset(const ecset&) = delete;
    ecset& operator=(const ecset&) = delete;

    // --- Building ---
    void addszakasz(const vonal& segment);
    // Sorts and cleans one row's crossings and turns them into runs.
    void rendez(int row);
    void addbytesor(run_value value, int tavolsag, int x1, int x2, int row, int fazis);

    // Moves the pixels that must cover the bikes into the front image:
    // grass texture just below near pictures (the edge pass), then every
    // run nearer than 500 (the front split).
    void edge_pass();
    void split_front(ecset& front);

    // --- Finishing ---
    void foldmutatocsere();
    void merge_codes();
    void maszkokkitoltese();
    void compact();
    void deletemdarabok();

    // --- Drawing ---
    // Copies the window of the image whose lower-left pixel shows the level
    // position `camera` into target's rectangle (x1, y1)-(x2, y2). View 1
    // uses the first set of row cursors, any other view the second.
    void kitesz(int view, pic8* target, vekt2 camera, int x1, int y1, int x2, int y2);

    // The sources the runs read from (shared by the back and front images).
    void set_sources(std::shared_ptr<ecset_sources> sources);
    std::shared_ptr<ecset_sources> sources() const { return sources_; }

    // The tiled textures that ground and sky runs are drawn from (play
    // images), taken from Plgr when the image is built.
    void set_tiles(pic8* ground, int ground_period, pic8* sky, int sky_period);

    // --- Looking at it ---
    int mode() const { return mode_; }
    vekt2 origin() const { return origin_; }
    double width() const { return width_; }
    double height() const { return height_; }
    int maxx() const { return maxx_; }
    int sorszam() const { return sorszam_; }
    double scale() const;
    bool finished() const { return compact_ != nullptr; }
    // The runs of a row while building, from the row's start.
    std::vector<ecset_building_run> building_row(int row) const;
    // The runs of a row of a finished image.
    const ecset_run* row_runs(int row, int* count) const;
    int total_runs() const { return compact_count_; }

  private:
    struct node {
        int next;
        int prev;
        int x;  // first column
        int hossz;
        int tavolsag;
        run_value value;
    };
    struct cursor {
        int x;
        int index;
    };

    void init_rows(int fill);
    void frame_from_segments();
    void enter_segments();
    void add_pictures(int clipping, int fazis);
    void add_picture(const sprite& s, int fazis);
    void add_grass();
    void add_grass_polygon(const gyuru& polygon);
    void draw_grass_picture(int index, int x, int y, int texture_code);
    void add_killer_marks();
    void lower_sky_distances();
    void gather_rows();

    int new_node(int x, int hossz, int tavolsag, run_value value);
    void link_after(int after, int n);
    void unlink(int n);
    static node* allocate_block();
    void grow_pool();
    int find_node(int row, int x);
    int walk_to(int n, int x) const;
    int beepitegymadarabnyit(int n, run_value value, int x1, int x2, int tavolsag, int prev,
                             bool& merge, int fazis);
    // What the rows of one kitesz call read from.
    struct row_sources {
        const unsigned char* const* pictures = nullptr;  // the source rows
        const unsigned char* ground_row = nullptr;
        const unsigned char* sky_row = nullptr;
        int ground_width = 640, ground_period = 640, ground_start = 0;
        int sky_width = 640, sky_period = 640, sky_start = 0;
    };
    void copy_row(int view, int R, unsigned char* out, int Xe1, int Xe2, const row_sources& src);
    // The columns and rows a window may read, inclusive.
    struct image_inside {
        int left, right, bottom, top;
    };
    // A row of a window that reaches past the inside: rows beyond show the
    // nearest inside row's runs, columns beyond continue its edge run.
    void copy_row_beyond(int view, const image_inside& inside, long long R, unsigned char* out,
                         int Xe1, long long Xe2, const row_sources& src);
    // n pixels continuing what row R shows at `column`, offset columns
    // after the window's first.
    void fill_like(int R, int column, unsigned char* out, int offset, int n,
                   const row_sources& src) const;

    int mode_ = ECSET_PLAY;
    vekt2 origin_;
    double width_ = 0.0;
    double height_ = 0.0;
    int maxx_ = 0;
    int sorszam_ = 0;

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
    ecset_run* compact_ = nullptr;
    int compact_count_ = 0;
    std::vector<int> row_first_;
    std::vector<cursor> cursor1_;
    std::vector<cursor> cursor2_;

    std::shared_ptr<ecset_sources> sources_;
    pic8* ground_ = nullptr;
    int ground_period_ = 1;
    pic8* sky_ = nullptr;
    int sky_period_ = 1;
};

// The image column and row of a level position p (segment coordinates).
struct pixel_pos {
    int x;
    int y;
};
pixel_pos pixel_position(const ecset& image, vekt2 p);

// trunc toward zero into an int; beyond the int range it saturates, NaN
// gives the lowest int.
int trunc_int(double v);
