#pragma once
// lgrfile: a loaded graphics set ("lgr\NAME.lgr"). Loading turns the PCX
// pictures stored in the file into the forms the renderer draws from: small
// pictures for the bikes, 40x40 animation frames, run-length rows for the
// decoration pictures, run lists for masks, flipped and widened textures,
// the palette and a few special colours.

class pic8;
class framelist;
class kiskep;
class ddpal;

constexpr int MAXLGRKEP = 1000;     // decoration pictures
constexpr int MAXLGRMASZK = 200;    // masks
constexpr int MAXLGRTEXTURA = 100;  // textures
constexpr int MAXLGRGRASS = 100;    // grass pictures
constexpr int MAXLGRFOOD = 9;       // food animations "qfood1".."qfood9"
constexpr int LGR_NAME_SIZE = 12;   // name fields of the records
constexpr int MAXLGRMASKRUNS = 19990;

// Mask run kinds: a mask row is a list of (length, kind) pairs.
constexpr int MASK_RUN_TRANSPARENT = 0;
constexpr int MASK_RUN_OPAQUE = 1;
constexpr int MASK_RUN_ROW_END = 2;  // length 0

// A decoration picture. Its data holds, for each row from the top of the
// picture, groups of (skip, run, run pixel bytes) with skip and run 16-bit
// big-endian, the row ended by 0xFF 0xFF in place of its final skip.
struct lgr_picture {
    char nev[LGR_NAME_SIZE];
    int tavolsag;  // distance 0..999
    int clipping;  // CLIP_U, CLIP_G or CLIP_S
    int xsize;
    int ysize;
    unsigned char* data;
};

// A mask: (length, kind) int pairs, row by row from the top.
struct lgr_mask {
    char nev[LGR_NAME_SIZE];
    int xsize;
    int ysize;
    int* runs;
    int run_count;  // pairs
};

// A texture: its picture is stored upside down (row 0 is the bottom line)
// and repeated to a width of at least 600 pixels; xsize is the width of one
// period.
struct lgr_texture {
    char nev[LGR_NAME_SIZE];
    pic8* kep;
    int tavolsag;
    int clipping;
    int fu;     // 1 only for "qgrass"
    int xsize;  // unwidened width: the repeat period
};

// One bike with its rider, in the order the bike drawing takes them.
struct mkepek {
    kiskep* bike1;  // four pieces cut from the bike picture
    kiskep* bike2;
    kiskep* bike3;
    kiskep* bike4;
    kiskep* body;
    kiskep* thigh;
    kiskep* leg;
    kiskep* wheel;
    kiskep* susp1;
    kiskep* susp2;
    kiskep* forarm;
    kiskep* up_arm;
    kiskep* head;
};

// The pieces of the bike picture, inclusive rectangles x1, y1, x2, y2.
constexpr int BIKE_PIECES[4][4] = {
    {3, 36, 147, 184}, {32, 183, 147, 297}, {146, 141, 273, 264}, {272, 181, 353, 244}};

// The transparent colour of a picture for a transparency code
// (TRANSP_NO gives -1).
int getatlatszosag(int code, pic8* pic);

class lgrfile {
  public:
    // Loads "lgr\" + name + ".lgr". Every problem ends the program.
    explicit lgrfile(const char* name);
    // Frees everything; a missing part is an internal check.
    ~lgrfile() noexcept(false);

    lgrfile(const lgrfile&) = delete;
    lgrfile& operator=(const lgrfile&) = delete;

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
    int kepszam = 0;
    lgr_picture kepek[MAXLGRKEP] = {};
    int maszkszam = 0;
    lgr_mask maszkok[MAXLGRMASZK] = {};
    int texturaszam = 0;
    lgr_texture texturak[MAXLGRTEXTURA] = {};

    // --- Grass pictures (as read: row 0 is the top line) ---
    int grass_count = 0;
    pic8* grass[MAXLGRGRASS] = {};
    int grass_up[MAXLGRGRASS] = {};  // 1 for "qup_*", 0 for "qdown_*"

    // --- Palette: 6-bit components, the display palette, the contrast map
    // (for each colour the darkest palette colour when it is bright, the
    // brightest when it is dark) ---
    unsigned char paltomb[768] = {};
    ddpal* pal = nullptr;
    unsigned char idonegtomb[256] = {};

    // --- Bikes and objects ---
    mkepek bikes[2] = {};
    kiskep* head2 = nullptr;  // the second rider's head (bikes[1].head)
    kiskep* flag = nullptr;
    framelist* killer = nullptr;
    framelist* exit = nullptr;
    framelist* food[MAXLGRFOOD] = {};
    int food_kinds = 0;
    pic8* frame = nullptr;  // "qframe.pcx", tiles the screen behind the views

    // --- Tiled textures of the current level (upside down like the textures) ---
    char prepared_sky_name[LGR_NAME_SIZE] = {};
    char prepared_ground_name[LGR_NAME_SIZE] = {};
    pic8* sky_tiled = nullptr;
    pic8* ground_tiled = nullptr;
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

// The current graphics set, or null.
extern lgrfile* Plgr;
