#include "lgr/graphics_set.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "image/pcx.h"
#include "image/picture.h"
#include "image/sampled_picture.h"
#include "lgr/picture_list.h"
#include "platform/palette.h"

lgrfile* Plgr = nullptr;

namespace {

constexpr std::int32_t LGR_END_MARKER = 187565543;
constexpr int MIN_STORED_PICTURES = 10;
constexpr int MAX_STORED_PICTURES = 3500;
constexpr std::int32_t MAX_STORED_SIZE = 10000000;
constexpr int STORED_NAME_SIZE = 20;
constexpr int MAX_PICTURE_XSIZE = 60000;
constexpr int RLE_LIMIT = 600000;
constexpr int RLE_SCRATCH_SIZE = 600010;
constexpr int RLE_MAX_COUNT = 60000;
constexpr int MIN_TEXTURE_XSIZE = 600;
constexpr int TILED_STRETCH = 640;
// The tiled copy of a level texture is at least its width + 640 pixels
// wide, two copies for a texture of 640 pixels or more; a picture is at
// most 32767 pixels wide.
constexpr int MAX_TEXTURE_XSIZE = 32767 / 2;
// A PCX run covers at most 63 pixels with two bytes: a stored picture that
// claims far more pixels than its bytes can hold is broken.
constexpr std::int64_t MAX_PIXELS_PER_STORED_BYTE = 64;
constexpr int PALETTE_TRAILER = 769;

// Names compared as the loader sorts them: byte by byte, letters in lower case.
int compare_names(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(*a);
        int cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') {
            ca += 'a' - 'A';
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb += 'a' - 'A';
        }
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
}

bool starts_with_name(const char* name, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return std::strlen(name) >= n && same_name(std::string_view(name, n), prefix);
}

void copy_name(char* dest, std::string_view name) {
    std::size_t n = name.size() < LGR_NAME_SIZE - 1 ? name.size() : LGR_NAME_SIZE - 1;
    std::memcpy(dest, name.data(), n);
    dest[n] = 0;
}

std::int32_t little_endian(const unsigned char* b) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

// Textures are built with the odd-row layout; it must not outlive them.
class odd_rows_while_building {
  public:
    odd_rows_while_building() : previous_(odd_row_mode()) { set_odd_row_mode(true); }
    ~odd_rows_while_building() { set_odd_row_mode(previous_); }

  private:
    bool previous_;
};

// k copies of a texture side by side from x = 0, each one period further.
pic8* repeated(pic8* texture, int period, int copies) {
    pic8* wide = new pic8(period * copies, texture->getysize());
    for (int j = 0; j < copies; ++j) {
        blt8(wide, texture, j * period, 0);
    }
    return wide;
}

// The small pictures of a rider, by the name behind "q1" / "q2".
struct rider_part {
    const char* name;
    kiskep* mkepek::*slot;
};
constexpr rider_part RIDER_PARTS[] = {
    {"body", &mkepek::body},     {"thigh", &mkepek::thigh},   {"leg", &mkepek::leg},
    {"wheel", &mkepek::wheel},   {"susp1", &mkepek::susp1},   {"susp2", &mkepek::susp2},
    {"forarm", &mkepek::forarm}, {"up_arm", &mkepek::up_arm}, {"head", &mkepek::head}};

kiskep* mkepek::*const ALL_BIKE_PARTS[13] = {
    &mkepek::bike1,  &mkepek::bike2,  &mkepek::bike3, &mkepek::bike4, &mkepek::body,
    &mkepek::thigh,  &mkepek::leg,    &mkepek::wheel, &mkepek::susp1, &mkepek::susp2,
    &mkepek::forarm, &mkepek::up_arm, &mkepek::head};

// The pictures every set must have, in the order they are asked for.
constexpr const char* REQUIRED_PICTURES[] = {
    "q1body.pcx",  "q1thigh.pcx", "q1leg.pcx",    "q1bike.pcx",   "q1wheel.pcx",
    "q1susp1.pcx", "q1susp2.pcx", "q1forarm.pcx", "q1up_arm.pcx", "q1head.pcx",
    "q2body.pcx",  "q2thigh.pcx", "q2leg.pcx",    "q2bike.pcx",   "q2wheel.pcx",
    "q2susp1.pcx", "q2susp2.pcx", "q2forarm.pcx", "q2up_arm.pcx", "q2head.pcx",
    "qflag.pcx",   "qkiller.pcx", "qexit.pcx",    "qframe.pcx",   "qcolors.pcx"};

template <class T>
void replace(T*& slot, T* value) {
    delete slot;
    slot = value;
}

// Sorts records by name with adjacent exchanges (count + 2 passes); two equal
// names are refused. Records for which goes_last is true sort behind all others.
template <class R>
void sort_records(R* records, int count, bool (*goes_last)(const R&),
                  const char* duplicate_message) {
    auto compare = [&](const R& a, const R& b) {
        bool la = goes_last && goes_last(a);
        bool lb = goes_last && goes_last(b);
        if (la != lb) {
            return la ? 1 : -1;
        }
        return compare_names(a.nev, b.nev);
    };
    for (int pass = 0; pass < count + 2; ++pass) {
        for (int i = 0; i + 1 < count; ++i) {
            int c = compare(records[i], records[i + 1]);
            if (c == 0) {
                hibamem(duplicate_message, records[i].nev);
            }
            if (c > 0) {
                R swap = records[i];
                records[i] = records[i + 1];
                records[i + 1] = swap;
            }
        }
    }
}

bool is_grass_texture(const lgr_texture& t) {
    return same_name(t.nev, "qgrass");
}

}  // namespace

int getatlatszosag(int code, pic8* pic) {
    const int w = pic->getxsize();
    const int h = pic->getysize();
    switch (code) {
        case TRANSP_NO:
            return -1;
        case TRANSP_T0:
            return 0;
        case TRANSP_TL:
            return gpixel(pic, 0, 0);
        case TRANSP_TR:
            return gpixel(pic, w - 1, 0);
        case TRANSP_BL:
            return gpixel(pic, 0, h - 1);
        case TRANSP_BR:
            return gpixel(pic, w - 1, h - 1);
        default:
            hiba("getatlatszosag");
    }
}

// ---------------------------------------------------------------------------
// Loading

class lgrfile::loader {
  public:
    loader(lgrfile& set, const char* name)
        : set_(set), name_(name), path_(std::string("lgr\\") + name + ".lgr") {}

    ~loader() {
        if (file_) {
            std::fclose(file_);
        }
        delete[] scratch_;
    }

    void run() {
        open_and_check_header();
        read_picture_list_block(file_, path_.c_str(), list_);
        for (int i = 0; i < stored_count_; ++i) {
            read_stored_picture();
        }
        std::int32_t marker;
        if (!read_int(marker) || marker != LGR_END_MARKER) {
            corrupt();
        }
        std::fclose(file_);
        file_ = nullptr;

        check_required_pictures();
        cut_bike_pictures();
        take_colours();
        widen_textures();
        sort_records<lgr_picture>(set_.kepek, set_.kepszam, nullptr,
                                  "Picture name is duplicated in LGR file!: ");
        sort_records<lgr_mask>(set_.maszkok, set_.maszkszam, nullptr,
                               "Mask name is duplicated in LGR file!: ");
        sort_records(set_.texturak, set_.texturaszam, is_grass_texture,
                     "Texture name is duplicated in LGR file!: ");
        list_.reserve(0);
        delete[] scratch_;
        scratch_ = nullptr;
        count_food_kinds();
        set_.has_grass_texture = set_.find_texture("qgrass") >= 0;
    }

  private:
    [[noreturn]] void corrupt() { hibamem("Corrupt LGR file!:", path_.c_str()); }

    bool read_bytes(void* buffer, std::size_t n) { return std::fread(buffer, 1, n, file_) == n; }

    bool read_int(std::int32_t& v) {
        unsigned char b[4];
        if (!read_bytes(b, 4)) {
            return false;
        }
        v = little_endian(b);
        return true;
    }

    void open_and_check_header() {
        // The name comes from a level file: it must stay a plain name.
        if (is_plain_83_name(name_) && !std::strchr(name_, '.')) {
            file_ = open_file(path_, "rb");
        }
        if (!file_) {
            hibamem("Cannot find file:", path_.c_str());
        }
        if (std::fseek(file_, 0, SEEK_END) != 0 || (file_size_ = std::ftell(file_)) < 0 ||
            std::fseek(file_, 0, SEEK_SET) != 0) {
            corrupt();
        }
        char head[5];
        if (!read_bytes(head, 5)) {
            corrupt();
        }
        if (std::memcmp(head, "LGR", 3) != 0) {
            hibamem("This is not an LGR file!:", path_.c_str());
        }
        if (std::memcmp(head + 3, "12", 2) != 0) {
            hibamem("LGR file's version is too new!:", path_.c_str());
        }
        std::int32_t count;
        if (!read_int(count) || count < MIN_STORED_PICTURES || count > MAX_STORED_PICTURES) {
            corrupt();
        }
        stored_count_ = count;
    }

    // One stored picture: name, size, and a whole PCX file.
    void read_stored_picture() {
        char name[STORED_NAME_SIZE];
        std::int32_t size;
        if (!read_bytes(name, STORED_NAME_SIZE) || !read_int(size) || size < 1 ||
            size > MAX_STORED_SIZE) {
            corrupt();
        }
        name[STORED_NAME_SIZE - 1] = 0;
        const long start = std::ftell(file_);
        // The picture must lie inside the file, and its header must not claim
        // more pixels than its bytes can hold (no allocation beyond the data).
        if (start < 0 || size > file_size_ - start || claims_too_many_pixels(start, size)) {
            corrupt();
        }
        std::unique_ptr<pic8> image(new pic8());
        pcxbeolvaso(image.get(), name, file_);
        const long end = start + size;
        if (std::fseek(file_, end, SEEK_SET) != 0) {
            corrupt();
        }
        take_picture(name, std::move(image), end);
    }

    bool claims_too_many_pixels(long start, std::int32_t size) {
        unsigned char header[128];
        bool whole = read_bytes(header, sizeof header);
        if (std::fseek(file_, start, SEEK_SET) != 0) {
            corrupt();
        }
        if (!whole) {
            return false;  // the PCX reader reports it
        }
        auto word = [&](int at) { return static_cast<int>(header[at] | header[at + 1] << 8); };
        const int width = static_cast<short>(word(8) - word(4) + 1);
        const int height = static_cast<short>(word(10) - word(6) + 1);
        if (width <= 0 || height <= 0) {
            return false;  // the PCX reader reports it
        }
        return static_cast<std::int64_t>(width) * height > MAX_PIXELS_PER_STORED_BYTE * size;
    }

    // ---- Dispatch by name ----

    void take_picture(const char* name, std::unique_ptr<pic8> image, long end) {
        for (int b = 0; b < 2; ++b) {
            const char* bike = b == 0 ? "q1bike.pcx" : "q2bike.pcx";
            if (same_name(name, bike)) {
                bike_picture_[b] = std::move(image);
                if (b == 0) {
                    read_palette(end);
                }
                return;
            }
        }
        if (take_rider_part(name, image)) {
            return;
        }
        if (same_name(name, "qflag.pcx")) {
            replace(set_.flag, new kiskep(image.release()));
            return;
        }
        if (same_name(name, "qkiller.pcx")) {
            replace(set_.killer, new framelist(image.get(), name));
            return;
        }
        if (same_name(name, "qexit.pcx")) {
            replace(set_.exit, new framelist(image.get(), name));
            return;
        }
        for (int k = 0; k < MAXLGRFOOD; ++k) {
            char food_name[16];
            std::snprintf(food_name, sizeof food_name, "qfood%d.pcx", k + 1);
            if (same_name(name, food_name)) {
                replace(set_.food[k], new framelist(image.get(), name));
                return;
            }
        }
        if (same_name(name, "qframe.pcx")) {
            replace(set_.frame, image.release());
            return;
        }
        if (same_name(name, "qcolors.pcx")) {
            colours_ = std::move(image);
            return;
        }
        if (starts_with_name(name, "qup_")) {
            add_grass(std::move(image), 1);
            return;
        }
        if (starts_with_name(name, "qdown_")) {
            add_grass(std::move(image), 0);
            return;
        }
        take_listed_picture(name, std::move(image));
    }

    bool take_rider_part(const char* name, std::unique_ptr<pic8>& image) {
        for (int b = 0; b < 2; ++b) {
            for (const rider_part& part : RIDER_PARTS) {
                char full[24];
                std::snprintf(full, sizeof full, "q%d%s.pcx", b + 1, part.name);
                if (same_name(name, full)) {
                    replace(set_.bikes[b].*part.slot, new kiskep(image.release()));
                    if (b == 1 && part.slot == &mkepek::head) {
                        set_.head2 = set_.bikes[1].head;
                    }
                    return true;
                }
            }
        }
        return false;
    }

    // The palette is the trailer of the first bike picture's PCX file.
    void read_palette(long end) {
        const char* path = path_.c_str();
        if (std::fseek(file_, end - PALETTE_TRAILER, SEEK_SET) != 0) {
            hiba("Nem tud visszalepni palettahoz 768-at LGR-ben!: ", path);
        }
        int marker = std::fgetc(file_);
        if (marker == EOF) {
            hiba("Nem tud olvasni pal byte-ot LGR-ben!:", path);
        }
        if (marker != 12) {
            hiba("Nem 0x0C a paletta elotti byte LGR-ben!: ", path);
        }
        unsigned char raw[768];
        if (!read_bytes(raw, sizeof raw)) {
            hiba("Nem tud olvasni palettat LGR-ben!: ", path);
        }
        for (int i = 0; i < 768; ++i) {
            set_.paltomb[i] = static_cast<unsigned char>(raw[i] >> 2);
        }
        make_contrast_map();
        replace(set_.pal, new ddpal(set_.paltomb));
    }

    // For a bright colour the darkest of the palette, for a dark one the
    // brightest (the first of equals), so that recoloured pixels stand out.
    void make_contrast_map() {
        const unsigned char* p = set_.paltomb;
        int darkest = 0;
        int brightest = 0;
        for (int i = 1; i < 256; ++i) {
            int sum = p[3 * i] + p[3 * i + 1] + p[3 * i + 2];
            if (sum < p[3 * darkest] + p[3 * darkest + 1] + p[3 * darkest + 2]) {
                darkest = i;
            }
            if (sum > p[3 * brightest] + p[3 * brightest + 1] + p[3 * brightest + 2]) {
                brightest = i;
            }
        }
        for (int i = 0; i < 256; ++i) {
            bool bright = p[3 * i] >= 20 || p[3 * i + 1] >= 20 || p[3 * i + 2] >= 20;
            set_.idonegtomb[i] = static_cast<unsigned char>(bright ? darkest : brightest);
        }
    }

    void add_grass(std::unique_ptr<pic8> image, int up) {
        if (set_.grass_count >= MAXLGRGRASS) {
            hibamem("Too many grass pictures in lgr file!");
        }
        set_.grass[set_.grass_count] = image.release();
        set_.grass_up[set_.grass_count] = up;
        ++set_.grass_count;
    }

    void take_listed_picture(const char* name, std::unique_ptr<pic8> image) {
        const char* dot = std::strchr(name, '.');
        if (!dot) {
            hibamem("Cannot find dot in name:", name);
        }
        std::string_view base(name, static_cast<std::size_t>(dot - name));
        if (base.size() > 8) {
            hibamem("Filename is long in LGR file!:", name);
        }
        if (same_name(base, "qgrass")) {
            add_texture(base, std::move(image), 450, CLIP_G, 1);
            return;
        }
        const picture_list_entry* entry = list_.find(base);
        if (!entry) {
            hibamem("There is no line in PICTURES.LST corresponding to picture:", name);
        }
        const bool placed = entry->kind == LIST_PICT || entry->kind == LIST_TEXT;
        // Distance and clipping go on into the level images: keep them in range.
        if (placed && (entry->distance < 0 || entry->distance > 999 || entry->clipping < CLIP_U ||
                       entry->clipping > CLIP_S)) {
            corrupt();
        }
        switch (entry->kind) {
            case LIST_PICT:
                add_decoration(base, *entry, std::move(image));
                return;
            case LIST_TEXT:
                add_texture(base, std::move(image), entry->distance, entry->clipping, 0);
                return;
            case LIST_MASK:
                add_mask(base, *entry, std::move(image));
                return;
            default:
                corrupt();
        }
    }

    // ---- Decoration pictures ----

    void add_decoration(std::string_view base, const picture_list_entry& entry,
                        std::unique_ptr<pic8> image) {
        if (set_.kepszam >= MAXLGRKEP) {
            hibamem("Too many pictures in lgr file!");
        }
        char nev[LGR_NAME_SIZE];
        copy_name(nev, base);
        if (image->getxsize() > MAX_PICTURE_XSIZE) {
            hibamem("Picture xsize is too big!", nev);
        }
        int transparent = getatlatszosag(entry.transparency, image.get());
        if (transparent < 0) {
            hibamem("Picture must be transparent in lgr file!", nev);
        }
        int length = encode_decoration(image.get(), transparent, nev);
        lgr_picture& p = set_.kepek[set_.kepszam];
        p.data = new unsigned char[length + 10]();
        std::memcpy(p.data, scratch_, length);
        copy_name(p.nev, base);
        p.tavolsag = entry.distance;
        p.clipping = entry.clipping;
        p.xsize = image->getxsize();
        p.ysize = image->getysize();
        ++set_.kepszam;
    }

    // Rows from the top: (skip, run, run bytes) groups, the row ended by
    // 0xFF 0xFF where its last skip would be. Returns the length.
    int encode_decoration(pic8* image, int transparent, const char* nev) {
        if (!scratch_) {
            scratch_ = new (std::nothrow) unsigned char[RLE_SCRATCH_SIZE];
            if (!scratch_) {
                hiba("Not enough memory!");
            }
        }
        int n = 0;
        auto room = [&](int bytes) {
            if (n + bytes > RLE_LIMIT) {
                hibamem("Picture is too big in lgr file! Picture name:", nev);
            }
        };
        auto put16 = [&](int v) {
            room(2);
            scratch_[n++] = static_cast<unsigned char>(v >> 8);
            scratch_[n++] = static_cast<unsigned char>(v);
        };
        const int w = image->getxsize();
        for (int y = 0; y < image->getysize(); ++y) {
            const unsigned char* row = image->getptr(y);
            int x = 0;
            for (;;) {
                int skip = 0;
                while (x + skip < w && row[x + skip] == transparent) {
                    ++skip;
                }
                if (x + skip == w) {
                    put16(0xFFFF);
                    break;
                }
                if (skip > RLE_MAX_COUNT) {
                    hiba("ghuieg");
                }
                put16(skip);
                x += skip;
                int run = 0;
                while (x + run < w && row[x + run] != transparent) {
                    ++run;
                }
                if (run > RLE_MAX_COUNT) {
                    hiba("89grwe");
                }
                if (run == 0) {
                    hiba("grgpior");
                }
                put16(run);
                room(run);
                std::memcpy(scratch_ + n, row + x, run);
                n += run;
                x += run;
            }
        }
        return n;
    }

    // ---- Textures and masks ----

    void add_texture(std::string_view base, std::unique_ptr<pic8> image, int distance, int clipping,
                     int is_grass) {
        if (set_.texturaszam >= MAXLGRTEXTURA) {
            hibamem("Too many textures in lgr file!");
        }
        if (image->getxsize() > MAX_TEXTURE_XSIZE) {
            hibamem("Texture is too wide in lgr file!", std::string(base).c_str());
        }
        image->flipvertical();
        lgr_texture& t = set_.texturak[set_.texturaszam];
        copy_name(t.nev, base);
        t.xsize = image->getxsize();
        t.kep = image.release();
        t.tavolsag = distance;
        t.clipping = clipping;
        t.fu = is_grass;
        ++set_.texturaszam;
    }

    void add_mask(std::string_view base, const picture_list_entry& entry,
                  std::unique_ptr<pic8> image) {
        if (set_.maszkszam >= MAXLGRMASZK) {
            hibamem("Too many masks in lgr file!");
        }
        char nev[LGR_NAME_SIZE];
        copy_name(nev, base);
        const int transparent = getatlatszosag(entry.transparency, image.get());
        const int w = image->getxsize();
        std::unique_ptr<int[]> runs(new int[2 * MAXLGRMASKRUNS]);
        int count = 0;
        auto add = [&](int length, int kind) {
            if (count >= MAXLGRMASKRUNS) {
                hibamem("Mask picture is too complicated!:", nev);
            }
            runs[2 * count] = length;
            runs[2 * count + 1] = kind;
            ++count;
        };
        for (int y = 0; y < image->getysize(); ++y) {
            const unsigned char* row = image->getptr(y);
            auto span = [&](int x, bool opaque) {
                int n = 0;
                while (x + n < w && (row[x + n] != transparent) == opaque) {
                    ++n;
                }
                return n;
            };
            int x = span(0, false);
            if (x > 0) {
                add(x, MASK_RUN_TRANSPARENT);
            }
            while (x < w) {
                int opaque = span(x, true);
                if (opaque == 0) {
                    hiba("745gh8g5");
                }
                add(opaque, MASK_RUN_OPAQUE);
                x += opaque;
                int clear = span(x, false);
                if (clear > 0) {
                    add(clear, MASK_RUN_TRANSPARENT);
                }
                x += clear;
            }
            add(0, MASK_RUN_ROW_END);
        }
        lgr_mask& m = set_.maszkok[set_.maszkszam];
        m.runs = new int[2 * count];
        std::memcpy(m.runs, runs.get(), sizeof(int) * 2 * count);
        m.run_count = count;
        copy_name(m.nev, base);
        m.xsize = w;
        m.ysize = image->getysize();
        ++set_.maszkszam;
    }

    // ---- After the last stored picture ----

    void check_required_pictures() {
        if (set_.texturaszam < 2) {
            hibamem("There must be at lease two textures in LGR file!", name_);
        }
        for (const char* required : REQUIRED_PICTURES) {
            if (!have(required)) {
                hibamem("Picture not found in LGR file!: ", required);
            }
        }
    }

    bool have(const char* required) {
        if (same_name(required, "q1bike.pcx")) {
            return bike_picture_[0] != nullptr;
        }
        if (same_name(required, "q2bike.pcx")) {
            return bike_picture_[1] != nullptr;
        }
        for (int b = 0; b < 2; ++b) {
            for (const rider_part& part : RIDER_PARTS) {
                char full[24];
                std::snprintf(full, sizeof full, "q%d%s.pcx", b + 1, part.name);
                if (same_name(required, full)) {
                    return set_.bikes[b].*part.slot != nullptr;
                }
            }
        }
        if (same_name(required, "qflag.pcx")) {
            return set_.flag;
        }
        if (same_name(required, "qkiller.pcx")) {
            return set_.killer;
        }
        if (same_name(required, "qexit.pcx")) {
            return set_.exit;
        }
        if (same_name(required, "qframe.pcx")) {
            return set_.frame;
        }
        return colours_ != nullptr;
    }

    void cut_bike_pictures() {
        for (int b = 0; b < 2; ++b) {
            mkepek& m = set_.bikes[b];
            kiskep* mkepek::*const pieces[4] = {&mkepek::bike1, &mkepek::bike2, &mkepek::bike3,
                                                &mkepek::bike4};
            for (int k = 0; k < 4; ++k) {
                const int* r = BIKE_PIECES[k];
                pic8* piece = new pic8(r[2] - r[0] + 1, r[3] - r[1] + 1);
                blt8(piece, bike_picture_[b].get(), 0, 0, r[0], r[1], r[2], r[3]);
                replace(m.*pieces[k], new kiskep(piece));
            }
            for (int k = 1; k < 4; ++k) {
                (m.*pieces[k])->atlatszo = m.bike1->atlatszo;
            }
            bike_picture_[b].reset();
        }
    }

    void take_colours() {
        pic8* c = colours_.get();
        auto at = [&](int row) { return gpixel(c, 6, row); };
        std::memset(set_.nav_ground_row, at(6), sizeof set_.nav_ground_row);
        std::memset(set_.nav_sky_row, at(18), sizeof set_.nav_sky_row);
        set_.nav_frame_colour = at(30);
        std::memset(set_.colour42, at(42), sizeof set_.colour42);
        set_.nav_bike1_colour = at(54);
        set_.nav_bike2_colour = at(66);
        std::memset(set_.nav_object_colour, at(78), sizeof set_.nav_object_colour);
        set_.nav_food_colour = at(90);
        std::memset(set_.nav_killer_colour, at(102), sizeof set_.nav_killer_colour);
        colours_.reset();
    }

    // Narrow textures are repeated to at least 600 pixels so that a screen
    // row needs few wraps.
    void widen_textures() {
        odd_rows_while_building odd_rows;
        for (int i = 0; i < set_.texturaszam; ++i) {
            lgr_texture& t = set_.texturak[i];
            if (!t.kep) {
                hiba("iuo4gt");
            }
            const int w = t.kep->getxsize();
            if (w < MIN_TEXTURE_XSIZE) {
                const int copies = (MIN_TEXTURE_XSIZE + w - 1) / w;
                replace(t.kep, repeated(t.kep, w, copies));
            }
        }
    }

    void count_food_kinds() {
        int n = 0;
        while (n < MAXLGRFOOD && set_.food[n]) {
            ++n;
        }
        if (n == 0) {
            hibamem("Picture is missing from LGR file:", "qfood1.pcx");
        }
        set_.food_kinds = n;
    }

    lgrfile& set_;
    const char* name_;
    std::string path_;
    std::FILE* file_ = nullptr;
    long file_size_ = 0;
    int stored_count_ = 0;
    picture_list list_;
    unsigned char* scratch_ = nullptr;
    std::unique_ptr<pic8> bike_picture_[2];
    std::unique_ptr<pic8> colours_;
};

lgrfile::lgrfile(const char* name) {
    // A failed load leaves nothing behind when the fatal path returns
    // through an exception (tests, fuzzing).
    try {
        loader(*this, name).run();
    } catch (...) {
        release_all();
        throw;
    }
}

// ---------------------------------------------------------------------------
// Freeing

void lgrfile::release_all() {
    for (int i = 0; i < kepszam; ++i) {
        delete[] kepek[i].data;
    }
    kepszam = 0;
    for (int i = 0; i < maszkszam; ++i) {
        delete[] maszkok[i].runs;
    }
    maszkszam = 0;
    for (int i = 0; i < texturaszam; ++i) {
        delete texturak[i].kep;
    }
    texturaszam = 0;
    for (int i = 0; i < grass_count; ++i) {
        delete grass[i];
    }
    grass_count = 0;
    replace(pal, static_cast<ddpal*>(nullptr));
    for (mkepek& m : bikes) {
        for (kiskep* mkepek::*part : ALL_BIKE_PARTS) {
            replace(m.*part, static_cast<kiskep*>(nullptr));
        }
    }
    head2 = nullptr;
    replace(flag, static_cast<kiskep*>(nullptr));
    replace(killer, static_cast<framelist*>(nullptr));
    replace(exit, static_cast<framelist*>(nullptr));
    for (framelist*& f : food) {
        replace(f, static_cast<framelist*>(nullptr));
    }
    replace(frame, static_cast<pic8*>(nullptr));
    replace(sky_tiled, static_cast<pic8*>(nullptr));
    replace(ground_tiled, static_cast<pic8*>(nullptr));
}

lgrfile::~lgrfile() noexcept(false) {
    for (int i = 0; i < kepszam; ++i) {
        if (!kepek[i].data) {
            hiba("987ty7");
        }
    }
    for (int i = 0; i < maszkszam; ++i) {
        if (!maszkok[i].runs) {
            hiba("gk7u6tk");
        }
    }
    for (int i = 0; i < texturaszam; ++i) {
        if (!texturak[i].kep) {
            hiba("6r5uy");
        }
    }
    for (int i = 0; i < grass_count; ++i) {
        if (!grass[i]) {
            hiba(";oihki");
        }
    }
    if (!pal) {
        hiba("lgrfile::~lgrfile-ban !pal || !paltomb || !idonegtomb!");
    }
    for (const mkepek& m : bikes) {
        for (kiskep* mkepek::*part : ALL_BIKE_PARTS) {
            if (!(m.*part)) {
                hiba("deletemkepekstruct-ban ervenytelen valamelyik kiskep!");
            }
        }
    }
    if (!flag || !frame) {
        hiba("7246426!");
    }
    if (!killer || !exit) {
        hiba("lgrfile::~lgrfile-ban ervenytelen valamelyik kep!");
    }
    release_all();
}

// ---------------------------------------------------------------------------
// Lookups

namespace {

template <class R>
int find_record(const R* records, int count, const char* name) {
    if (!name || !name[0]) {
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (same_name(records[i].nev, name)) {
            return i;
        }
    }
    return -1;
}

}  // namespace

int lgrfile::find_picture(const char* name) const {
    return find_record(kepek, kepszam, name);
}

int lgrfile::find_mask(const char* name) const {
    return find_record(maszkok, maszkszam, name);
}

int lgrfile::find_texture(const char* name) const {
    return find_record(texturak, texturaszam, name);
}

// ---------------------------------------------------------------------------
// The level's tiled sky and ground

void lgrfile::prepare_level_textures(const char* sky_name, const char* ground_name) {
    struct {
        const char* name;
        char* prepared;
        pic8** picture;
        int* period;
        const char* missing;
    } const jobs[2] = {
        {sky_name, prepared_sky_name, &sky_tiled, &sky_period, "oijhoe"},
        {ground_name, prepared_ground_name, &ground_tiled, &ground_period, "879grtjoi"}};
    for (const auto& job : jobs) {
        if (!job.name || !job.name[0]) {
            hiba("ydsgyhi");
        }
        if (*job.picture && same_name(job.name, job.prepared)) {
            continue;
        }
        const int i = find_texture(job.name);
        if (i < 0) {
            hiba(job.missing);
        }
        const lgr_texture& t = texturak[i];
        const int w = t.xsize;
        // The smallest k with (k - 1) * w >= 640.
        const int copies = 1 + (TILED_STRETCH + w - 1) / w;
        odd_rows_while_building odd_rows;
        replace(*job.picture, repeated(t.kep, w, copies));
        *job.period = w;
        copy_name(job.prepared, job.name);
    }
}
