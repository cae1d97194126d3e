#pragma once
// graphics_set: a loaded graphics set ("lgr\NAME.lgr"). Loading turns the PCX
// pictures stored in the file into the forms the renderer draws from: small
// pictures for the bikes, 40x40 animation frames, run-length rows for the
// decoration pictures, run lists for masks, flipped and widened textures,
// the palette and a few special colours.

class picture;
class frame_list;
class sampled_picture;
class palette;

constexpr int MAX_DECORATIONS = 1000;     // decoration pictures
constexpr int MAX_MASKS = 200;            // masks
constexpr int MAX_TEXTURES = 100;         // textures
constexpr int MAX_GRASS_PICTURES = 100;   // grass pictures
constexpr int MAX_FOOD_ANIMATIONS = 9;    // food animations "qfood1".."qfood9"
constexpr int SET_RECORD_NAME_SIZE = 12;  // name fields of the records
constexpr int MAX_MASK_RUNS = 19990;

// Mask run kinds: a mask row is a list of (length, kind) pairs.
constexpr int MASK_RUN_TRANSPARENT = 0;
constexpr int MASK_RUN_OPAQUE = 1;
constexpr int MASK_RUN_ROW_END = 2;  // length 0

// A decoration picture. Its data holds, for each row from the top of the
// picture, groups of (skip, run, run pixel bytes) with skip and run 16-bit
// big-endian, the row ended by 0xFF 0xFF in place of its final skip.
struct decoration {
    char name[SET_RECORD_NAME_SIZE];
    int depth;     // distance 0..999
    int clipping;  // CLIP_UNCLIPPED, CLIP_GROUND or CLIP_SKY
    int xsize;
    int ysize;
    unsigned char* data;
};

// A mask: (length, kind) int pairs, row by row from the top.
struct mask_picture {
    char name[SET_RECORD_NAME_SIZE];
    int xsize;
    int ysize;
    int* runs;
    int run_count;  // pairs
};

// A texture: its picture is stored upside down (row 0 is the bottom line)
// and repeated to a width of at least 600 pixels; xsize is the width of one
// period.
struct texture_picture {
    char name[SET_RECORD_NAME_SIZE];
    picture* image;
    int depth;
    int clipping;
    int is_grass;  // 1 only for "qgrass"
    int xsize;     // unwidened width: the repeat period
};

// One bike with its rider, in the order the bike drawing takes them.
struct bike_pictures {
    sampled_picture* bike1;  // four pieces cut from the bike picture
    sampled_picture* bike2;
    sampled_picture* bike3;
    sampled_picture* bike4;
    sampled_picture* body;
    sampled_picture* thigh;
    sampled_picture* leg;
    sampled_picture* wheel;
    sampled_picture* susp1;
    sampled_picture* susp2;
    sampled_picture* forarm;
    sampled_picture* up_arm;
    sampled_picture* head;
};

// The pieces of the bike picture, inclusive rectangles x1, y1, x2, y2.
constexpr int BIKE_PIECES[4][4] = {
    {3, 36, 147, 184}, {32, 183, 147, 297}, {146, 141, 273, 264}, {272, 181, 353, 244}};

// The transparent colour of a picture for a transparency code
// (TRANSPARENCY_NONE gives -1).
int colour_for_transparency(int code, picture* pic);

class graphics_set {
  public:
    // Loads "lgr\" + name + ".lgr". Every problem ends the program.
    explicit graphics_set(const char* name);
    // Frees everything; a missing part is an internal check.
    ~graphics_set() noexcept(false);

    graphics_set(const graphics_set&) = delete;
    graphics_set& operator=(const graphics_set&) = delete;

    // Index by name (any letter case), -1 when absent or for an empty name.
    int find_picture(const char* name) const;
    int find_mask(const char* name) const;
    int find_texture(const char* name) const;

    // Makes the tiled sky and ground pictures for a level's two texture
    // names (only a name that changed is rebuilt). Each holds its texture
    // repeated so that any 640-pixel stretch starting inside the first
    // period lies within the picture.
    void prepare_level_textures(const char* sky_name, const char* ground_name);

    // --- Decoration pictures, masks, textures ---
    int decoration_count = 0;
    decoration decorations[MAX_DECORATIONS] = {};
    int mask_count = 0;
    mask_picture masks[MAX_MASKS] = {};
    int texture_count = 0;
    texture_picture textures[MAX_TEXTURES] = {};

    // --- Grass pictures (as read: row 0 is the top line) ---
    int grass_count = 0;
    picture* grass[MAX_GRASS_PICTURES] = {};
    int grass_up[MAX_GRASS_PICTURES] = {};  // 1 for "qup_*", 0 for "qdown_*"

    // --- Palette: 6-bit components, the display palette, the contrast map
    // (for each colour the darkest palette colour when it is bright, the
    // brightest when it is dark) ---
    unsigned char palette_components[768] = {};
    palette* pal = nullptr;
    unsigned char contrast_colours[256] = {};

    // --- Bikes and objects ---
    bike_pictures bikes[2] = {};
    sampled_picture* head2 = nullptr;  // the second rider's head (bikes[1].head)
    sampled_picture* flag = nullptr;
    frame_list* killer = nullptr;
    frame_list* exit = nullptr;
    frame_list* food[MAX_FOOD_ANIMATIONS] = {};
    int food_kinds = 0;
    picture* frame = nullptr;  // "qframe.pcx", tiles the screen behind the views

    // --- Tiled textures of the current level (upside down like the textures) ---
    char prepared_sky_name[SET_RECORD_NAME_SIZE] = {};
    char prepared_ground_name[SET_RECORD_NAME_SIZE] = {};
    picture* sky_tiled = nullptr;
    picture* ground_tiled = nullptr;
    int sky_period = 0;
    int ground_period = 0;

    // --- Colours from "qcolors.pcx" ---
    unsigned char nav_ground_row[640] = {};  // navigator ground
    unsigned char nav_sky_row[640] = {};     // navigator sky
    unsigned char nav_frame_colour = 0;
    unsigned char colour42[2] = {};
    unsigned char nav_bike1_colour = 0;
    unsigned char nav_bike2_colour = 0;
    unsigned char nav_object_colour[3] = {};  // exit and start
    unsigned char nav_food_colour = 0;
    unsigned char nav_killer_colour[3] = {};

    // 1 when the set has the texture "qgrass".
    int has_grass_texture = 0;

    // The editor's choice for Create Picture, emptied by every load.
    char chosen_picture[10] = {};
    char chosen_texture[10] = {};
    char chosen_mask[10] = {};

  private:
    class loader;
    void release_all();
};
