/*
 * Loads one .lgr file from the lgr directory into a graphics_set. The constructor at the end hands
 * the set to a loader that runs once: it checks the header, reads the picture list, then takes the
 * stored pictures one after another and sends each by its name to its place in the set. Pictures
 * with no fixed name get their kind, distance and clipping from the list, so the list has to be
 * read first. The two whole bike pictures and the colour picture wait in the loader until the end
 * marker is passed; then they are cut up or sampled, narrow textures are widened and the records
 * sorted. Problems end in the fatal calls, and whatever was already placed in the set is released
 * if those throw.
 */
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
#include "lgr/graphics_set_pieces.h"
#include "lgr/picture_list.h"
#include "platform/palette.h"

using namespace graphics_set_pieces;

namespace {

// Follows the last stored picture, so a wrong picture count or a shifted read position shows up as
// a mismatch here.
constexpr std::int32_t LGR_END_MARKER = 187565543;
constexpr int MIN_STORED_PICTURES = 10;
constexpr int MAX_STORED_PICTURES = 3500;
// Upper bound for the size field of a single stored picture; the field is also checked against the
// bytes left in the file.
constexpr std::int32_t MAX_STORED_SIZE = 10000000;
constexpr int STORED_NAME_SIZE = 20;
// Together with RLE_MAX_COUNT this keeps the 16-bit skip and run counts at 60000 or less, so that
// a skip cannot be mistaken for the row end mark 0xFFFF (65535).
constexpr int MAX_PICTURE_XSIZE = 60000;
// Most bytes one encoded decoration may take; the scratch buffer is ten bytes larger.
constexpr int RLE_LIMIT = 600000;
constexpr int RLE_SCRATCH_SIZE = 600010;
constexpr int RLE_MAX_COUNT = 60000;
constexpr int MIN_TEXTURE_XSIZE = 600;
// The tiled copy of a level texture is at least its width + 640 pixels
// wide, two copies for a texture of 640 pixels or more; a picture is at
// most 32767 pixels wide.
constexpr int MAX_TEXTURE_XSIZE = 32767 / 2;
// A PCX run covers at most 63 pixels with two bytes: a stored picture that
// claims far more pixels than its bytes can hold is broken.
constexpr std::int64_t MAX_PIXELS_PER_STORED_BYTE = 64;
// Length of the palette block that closes a 256-colour PCX file: one marker byte and 256 * 3
// colour bytes.
constexpr int PALETTE_TRAILER = 769;

// Names compared as the loader sorts them: byte by byte, letters in lower case.
int compare_names(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // Going through unsigned char puts bytes above 127 behind the ASCII letters, whether or
        // not plain char is signed.
        int ca = static_cast<unsigned char>(*a);
        int cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') {
            ca += 'a' - 'A';
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb += 'a' - 'A';
        }
        // Equal characters that are zero mean both names ended together, which gives 0. A name
        // that is the beginning of another sorts first, because its terminating zero is the
        // smaller byte.
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
}

// The length is compared first, so that the view of n characters cannot reach past the end of a
// shorter name.
bool starts_with_name(const char* name, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return std::strlen(name) >= n && same_name(std::string_view(name, n), prefix);
}

// Builds the value from single bytes, so the result doesn't depend on the byte order of the
// machine: 01 02 00 00 gives 513. The bytes are widened to unsigned before shifting, because a
// high bit shifted into the sign of an int would be trouble.
std::int32_t little_endian(const unsigned char* b) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

// The small pictures of a rider, by the name behind "q1" / "q2".
struct rider_part {
    const char* name;
    // A pointer to member, so that one table serves both riders: it is applied to bikes[0] or
    // bikes[1].
    sampled_picture* bike_pictures::*slot;
};
// The bike itself is not in this table, because its picture is kept whole at first and later cut
// into four pieces.
constexpr rider_part RIDER_PARTS[] = {
    {"body", &bike_pictures::body},     {"thigh", &bike_pictures::thigh},
    {"leg", &bike_pictures::leg},       {"wheel", &bike_pictures::wheel},
    {"susp1", &bike_pictures::susp1},   {"susp2", &bike_pictures::susp2},
    {"forarm", &bike_pictures::forarm}, {"up_arm", &bike_pictures::up_arm},
    {"head", &bike_pictures::head}};

// The pictures every set must have, in the order they are asked for.
constexpr const char* REQUIRED_PICTURES[] = {
    "q1body.pcx",  "q1thigh.pcx", "q1leg.pcx",    "q1bike.pcx",   "q1wheel.pcx",
    "q1susp1.pcx", "q1susp2.pcx", "q1forarm.pcx", "q1up_arm.pcx", "q1head.pcx",
    "q2body.pcx",  "q2thigh.pcx", "q2leg.pcx",    "q2bike.pcx",   "q2wheel.pcx",
    "q2susp1.pcx", "q2susp2.pcx", "q2forarm.pcx", "q2up_arm.pcx", "q2head.pcx",
    "qflag.pcx",   "qkiller.pcx", "qexit.pcx",    "qframe.pcx",   "qcolors.pcx"};

// Sorts records by name with adjacent exchanges (count + 2 passes); two equal
// names are refused. Records for which goes_last is true sort behind all others.
template <class R>
void sort_records(R* records, int count, bool (*goes_last)(const R&),
                  const char* duplicate_message) {
    // goes_last decides before the name does; it may be null, and then the names alone count.
    auto compare = [&](const R& a, const R& b) {
        bool la = goes_last && goes_last(a);
        bool lb = goes_last && goes_last(b);
        if (la != lb) {
            return la ? 1 : -1;
        }
        return compare_names(a.name, b.name);
    };
    // Each pass carries the largest remaining record to its place, so the order is complete before
    // the last passes. Equal names end up side by side at the latest then, and the comparison that
    // gives 0 reports them. With no record or a single one the inner loop does nothing.
    for (int pass = 0; pass < count + 2; ++pass) {
        for (int i = 0; i + 1 < count; ++i) {
            int c = compare(records[i], records[i + 1]);
            if (c == 0) {
                fatal_error(duplicate_message, records[i].name);
            }
            if (c > 0) {
                // Records are exchanged as plain copies, pointers included; ownership of the pixel
                // data moves along with the record and nothing is freed.
                R swap = records[i];
                records[i] = records[i + 1];
                records[i + 1] = swap;
            }
        }
    }
}

// Goes by the name and not by the is_grass field. As a result qgrass, if present, is the last
// texture after sorting.
bool is_grass_texture(const texture_picture& t) {
    return same_name(t.name, "qgrass");
}

}  // namespace

// Returns the palette index that counts as transparent, or -1 for none. No pixel byte equals -1,
// so a caller that compares pixels with it finds every pixel opaque. The corner codes take
// whatever colour the picture has in that corner; an unknown code is an internal error.
int colour_for_transparency(int code, picture* pic) {
    const int w = pic->get_xsize();
    const int h = pic->get_ysize();
    switch (code) {
        case TRANSPARENCY_NONE:
            return -1;
        case TRANSPARENCY_ZERO:
            return 0;
        case TRANSPARENCY_TOP_LEFT:
            return get_pixel(pic, 0, 0);
        case TRANSPARENCY_TOP_RIGHT:
            return get_pixel(pic, w - 1, 0);
        case TRANSPARENCY_BOTTOM_LEFT:
            return get_pixel(pic, 0, h - 1);
        case TRANSPARENCY_BOTTOM_RIGHT:
            return get_pixel(pic, w - 1, h - 1);
        default:
            internal_error("getatlatszosag");
    }
}

// ---------------------------------------------------------------------------
// Loading

class graphics_set::loader {
  public:
    // The path is put together before the name is checked, since the error messages show it too;
    // the file is opened only after the check. The name is kept as a pointer and must outlive the
    // loader.
    loader(graphics_set& set, const char* name)
        : set_(set), name_(name), path_(std::string("lgr\\") + name + ".lgr") {}

    // Matters when a fatal call throws in the middle of a load. After a complete run both pointers
    // are null and there is nothing left to release.
    ~loader() {
        if (file_) {
            std::fclose(file_);
        }
        delete[] scratch_;
    }

    // The order counts: the list precedes the pictures that are looked up in it, and the check for
    // required pictures precedes the steps that use them without asking.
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
        // Everything below works on memory, so the file is closed here; the null pointer keeps the
        // destructor from closing it again.
        std::fclose(file_);
        file_ = nullptr;

        // Has to come before the next two steps: cutting empties bike_picture_ and sampling
        // empties colours_, and both use those pictures without a null check.
        check_required_pictures();
        cut_bike_pictures();
        take_colours();
        widen_textures();
        sort_records<decoration>(set_.decorations, set_.decoration_count, nullptr,
                                 "Picture name is duplicated in LGR file!: ");
        sort_records<mask_picture>(set_.masks, set_.mask_count, nullptr,
                                   "Mask name is duplicated in LGR file!: ");
        sort_records(set_.textures, set_.texture_count, is_grass_texture,
                     "Texture name is duplicated in LGR file!: ");
        list_.reserve(0);
        // Only the encoding of decorations uses this buffer, and that ended with the last stored
        // picture. Setting the pointer to null keeps the destructor from freeing it twice.
        delete[] scratch_;
        scratch_ = nullptr;
        count_food_kinds();
        set_.has_grass_texture = set_.find_texture("qgrass") >= 0;
    }

  private:
    [[noreturn]] void corrupt() { fatal_error("Corrupt LGR file!:", path_.c_str()); }

    // A short read counts as a failure, so a truncated file is noticed at the first missing byte.
    bool read_bytes(void* buffer, std::size_t n) { return std::fread(buffer, 1, n, file_) == n; }

    // Leaves v untouched when the read fails; callers test the result before they use the value.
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
            fatal_error("Cannot find file:", path_.c_str());
        }
        // The size is found by seeking to the end; read_stored_picture later measures each picture
        // against it. The last seek returns to the start for the header.
        if (std::fseek(file_, 0, SEEK_END) != 0 || (file_size_ = std::ftell(file_)) < 0 ||
            std::fseek(file_, 0, SEEK_SET) != 0) {
            corrupt();
        }
        // Three bytes of signature and two of version, with no terminating zero, hence memcmp
        // instead of a string comparison.
        char head[5];
        if (!read_bytes(head, 5)) {
            corrupt();
        }
        if (std::memcmp(head, "LGR", 3) != 0) {
            fatal_error("This is not an LGR file!:", path_.c_str());
        }
        if (std::memcmp(head + 3, "12", 2) != 0) {
            fatal_error("LGR file's version is too new!:", path_.c_str());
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
        // Forces an end on the name, as the file need not contain one; at most 19 characters
        // remain.
        name[STORED_NAME_SIZE - 1] = 0;
        // Offset of the first PCX byte. The stored size counts from here, without the name and
        // size fields.
        const long start = std::ftell(file_);
        // The picture must lie inside the file, and its header must not claim
        // more pixels than its bytes can hold (no allocation beyond the data).
        if (start < 0 || size > file_size_ - start || claims_too_many_pixels(start, size)) {
            corrupt();
        }
        std::unique_ptr<picture> image(new picture());
        load_pcx(image.get(), name, file_);
        const long end = start + size;
        // The next record begins where the size field says, wherever the PCX reader stopped.
        // Without this seek the following name would be read from the wrong place.
        if (std::fseek(file_, end, SEEK_SET) != 0) {
            corrupt();
        }
        take_picture(name, std::move(image), end);
    }

    // Looks at the PCX header before load_pcx does, then goes back to the start of the picture so
    // that the reader finds the file as if untouched.
    bool claims_too_many_pixels(long start, std::int32_t size) {
        unsigned char header[128];
        bool whole = read_bytes(header, sizeof header);
        if (std::fseek(file_, start, SEEK_SET) != 0) {
            corrupt();
        }
        if (!whole) {
            return false;  // the PCX reader reports it
        }
        // The PCX window is four little-endian 16-bit words: left, top, right and bottom at
        // offsets 4, 6, 8 and 10. The edges are inclusive, hence the + 1: left 0 and right 319
        // make a width of 320.
        auto word = [&](int at) { return static_cast<int>(header[at] | header[at + 1] << 8); };
        const int width = static_cast<short>(word(8) - word(4) + 1);
        const int height = static_cast<short>(word(10) - word(6) + 1);
        if (width <= 0 || height <= 0) {
            return false;  // the PCX reader reports it
        }
        // With 1000 stored bytes up to 64000 pixels are accepted: 320 x 200 just passes, 320 x 201
        // is refused.
        return static_cast<std::int64_t>(width) * height > MAX_PIXELS_PER_STORED_BYTE * size;
    }

    // ---- Dispatch by name ----

    void take_picture(const char* name, std::unique_ptr<picture> image, long end) {
        for (int b = 0; b < 2; ++b) {
            const char* bike = b == 0 ? "q1bike.pcx" : "q2bike.pcx";
            if (same_name(name, bike)) {
                bike_picture_[b] = std::move(image);
                // The palette of the whole set comes from this one picture, so it is read while
                // the end offset is known. read_palette starts 769 bytes before the end and reads
                // 769, which leaves the file at the next record again.
                if (b == 0) {
                    read_palette(end);
                }
                return;
            }
        }
        // The image goes by reference and is taken only on a match; otherwise it is still here for
        // the tests below.
        if (take_rider_part(name, image)) {
            return;
        }
        if (same_name(name, "qflag.pcx")) {
            replace(set_.flag, new sampled_picture(image.release()));
            return;
        }
        if (same_name(name, "qkiller.pcx")) {
            // The frame list is built from a picture that stays owned here and is freed on return,
            // unlike the flag, whose picture is handed over.
            replace(set_.killer, new frame_list(image.get(), name));
            return;
        }
        if (same_name(name, "qexit.pcx")) {
            replace(set_.exit, new frame_list(image.get(), name));
            return;
        }
        // File numbers start at 1 and slots at 0: qfood1.pcx goes into food[0].
        for (int k = 0; k < MAX_FOOD_ANIMATIONS; ++k) {
            char food_name[16];
            std::snprintf(food_name, sizeof food_name, "qfood%d.pcx", k + 1);
            if (same_name(name, food_name)) {
                replace(set_.food[k], new frame_list(image.get(), name));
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
        // The prefix alone makes a picture grass; the rest of the name is free, and the direction
        // is stored as 1 for qup_ and 0 for qdown_.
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

    bool take_rider_part(const char* name, std::unique_ptr<picture>& image) {
        for (int b = 0; b < 2; ++b) {
            for (const rider_part& part : RIDER_PARTS) {
                char full[24];
                std::snprintf(full, sizeof full, "q%d%s.pcx", b + 1, part.name);
                if (same_name(name, full)) {
                    replace(set_.bikes[b].*part.slot, new sampled_picture(image.release()));
                    // head2 points to the same object as the second rider's head. Setting it after
                    // each replacement keeps it from pointing to the freed one.
                    if (b == 1 && part.slot == &bike_pictures::head) {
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
            internal_error("Nem tud visszalepni palettahoz 768-at LGR-ben!: ", path);
        }
        int marker = std::fgetc(file_);
        if (marker == EOF) {
            internal_error("Nem tud olvasni pal byte-ot LGR-ben!:", path);
        }
        if (marker != 12) {
            internal_error("Nem 0x0C a paletta elotti byte LGR-ben!: ", path);
        }
        unsigned char raw[768];
        if (!read_bytes(raw, sizeof raw)) {
            internal_error("Nem tud olvasni palettat LGR-ben!: ", path);
        }
        for (int i = 0; i < 768; ++i) {
            // Brings the 8-bit components down to the 6-bit range of a VGA palette, 0 to 63: 255
            // becomes 63.
            set_.palette_components[i] = static_cast<unsigned char>(raw[i] >> 2);
        }
        // Works on palette_components, so it must follow the loop that fills them.
        make_contrast_map();
        replace(set_.pal, new palette(set_.palette_components));
    }

    // For a bright colour the darkest of the palette, for a dark one the
    // brightest (the first of equals), so that recoloured pixels stand out.
    void make_contrast_map() {
        const unsigned char* p = set_.palette_components;
        int darkest = 0;
        int brightest = 0;
        // Brightness is the sum of the three components. The strict comparisons keep the lowest
        // index among equals.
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
            // One component of 20 or more out of 63 is enough to be bright: (20, 0, 0) is mapped
            // to the darkest colour, while (19, 19, 19) is dark and mapped to the brightest,
            // although its sum is larger.
            bool bright = p[3 * i] >= 20 || p[3 * i + 1] >= 20 || p[3 * i + 2] >= 20;
            set_.contrast_colours[i] = static_cast<unsigned char>(bright ? darkest : brightest);
        }
    }

    void add_grass(std::unique_ptr<picture> image, int up) {
        // The limit is tested before release(), so a refused picture is still owned by the
        // unique_ptr.
        if (set_.grass_count >= MAX_GRASS_PICTURES) {
            fatal_error("Too many grass pictures in lgr file!");
        }
        set_.grass[set_.grass_count] = image.release();
        set_.grass_up[set_.grass_count] = up;
        ++set_.grass_count;
    }

    void take_listed_picture(const char* name, std::unique_ptr<picture> image) {
        const char* dot = std::strchr(name, '.');
        if (!dot) {
            fatal_error("Cannot find dot in name:", name);
        }
        // Only a view into the name up to its first dot; it has no terminating zero of its own.
        std::string_view base(name, static_cast<std::size_t>(dot - name));
        if (base.size() > 8) {
            fatal_error("Filename is long in LGR file!:", name);
        }
        // The grass texture has its distance and clipping fixed here and needs no line in the
        // list; a line for it would not be consulted.
        if (same_name(base, "qgrass")) {
            add_texture(base, std::move(image), 450, CLIP_GROUND, 1);
            return;
        }
        const picture_list_entry* entry = list_.find(base);
        if (!entry) {
            fatal_error("There is no line in PICTURES.LST corresponding to picture:", name);
        }
        // Masks are left out because their distance and clipping are not used.
        const bool placed = entry->kind == LIST_PICTURE || entry->kind == LIST_TEXTURE;
        // Distance and clipping go on into the level images: keep them in range.
        if (placed && (entry->distance < 0 || entry->distance > 999 ||
                       entry->clipping < CLIP_UNCLIPPED || entry->clipping > CLIP_SKY)) {
            corrupt();
        }
        switch (entry->kind) {
            case LIST_PICTURE:
                add_decoration(base, *entry, std::move(image));
                return;
            case LIST_TEXTURE:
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
                        std::unique_ptr<picture> image) {
        if (set_.decoration_count >= MAX_DECORATIONS) {
            fatal_error("Too many pictures in lgr file!");
        }
        char name[SET_RECORD_NAME_SIZE];
        copy_name(name, base);
        if (image->get_xsize() > MAX_PICTURE_XSIZE) {
            fatal_error("Picture xsize is too big!", name);
        }
        // The encoding is built on gaps between opaque runs, so a decoration without a transparent
        // colour is refused, whereas a mask may have none.
        int transparent = colour_for_transparency(entry.transparency, image.get());
        if (transparent < 0) {
            fatal_error("Picture must be transparent in lgr file!", name);
        }
        int length = encode_decoration(image.get(), transparent, name);
        decoration& p = set_.decorations[set_.decoration_count];
        // The record gets its own copy, since the next decoration overwrites the scratch buffer.
        // Ten zero bytes follow the encoded data.
        p.data = new unsigned char[length + 10]();
        std::memcpy(p.data, scratch_, length);
        copy_name(p.name, base);
        p.depth = entry.distance;
        p.clipping = entry.clipping;
        p.xsize = image->get_xsize();
        p.ysize = image->get_ysize();
        // Counted last, so that the count covers filled records only.
        ++set_.decoration_count;
    }

    // Rows from the top: (skip, run, run bytes) groups, the row ended by
    // 0xFF 0xFF where its last skip would be. Returns the length.
    int encode_decoration(picture* image, int transparent, const char* name) {
        // Allocated with the first decoration and reused for all later ones.
        if (!scratch_) {
            scratch_ = new (std::nothrow) unsigned char[RLE_SCRATCH_SIZE];
            if (!scratch_) {
                internal_error("Not enough memory!");
            }
        }
        int n = 0;
        // Called before every write, so n stays within RLE_LIMIT and the buffer cannot overflow.
        auto room = [&](int bytes) {
            if (n + bytes > RLE_LIMIT) {
                fatal_error("Picture is too big in lgr file! Picture name:", name);
            }
        };
        // High byte first, the opposite of the integers in the .lgr file; whatever reads the data
        // has to use the same order.
        auto put16 = [&](int v) {
            room(2);
            scratch_[n++] = static_cast<unsigned char>(v >> 8);
            scratch_[n++] = static_cast<unsigned char>(v);
        };
        const int w = image->get_xsize();
        for (int y = 0; y < image->get_ysize(); ++y) {
            const unsigned char* row = image->row_pointer(y);
            int x = 0;
            for (;;) {
                // With transparent colour 0 the row 0 0 7 7 0 becomes 00 02 (skip), 00 02 (run),
                // 07 07, then FF FF, because the last skip reaches the row end. A row without
                // opaque pixels is just FF FF, and an opaque first pixel gives a skip of 0.
                int skip = 0;
                while (x + skip < w && row[x + skip] == transparent) {
                    ++skip;
                }
                if (x + skip == w) {
                    put16(0xFFFF);
                    break;
                }
                if (skip > RLE_MAX_COUNT) {
                    internal_error("ghuieg");
                }
                put16(skip);
                x += skip;
                int run = 0;
                while (x + run < w && row[x + run] != transparent) {
                    ++run;
                }
                if (run > RLE_MAX_COUNT) {
                    internal_error("89grwe");
                }
                // The skip loop stopped at an opaque pixel, so a run has at least one. A run of
                // zero would leave x where it is and the loop would not end.
                if (run == 0) {
                    internal_error("grgpior");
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

    void add_texture(std::string_view base, std::unique_ptr<picture> image, int distance,
                     int clipping, int is_grass) {
        if (set_.texture_count >= MAX_TEXTURES) {
            fatal_error("Too many textures in lgr file!");
        }
        if (image->get_xsize() > MAX_TEXTURE_XSIZE) {
            fatal_error("Texture is too wide in lgr file!", std::string(base).c_str());
        }
        // Textures are kept upside down from here on, while decorations and masks are encoded with
        // row 0 first.
        image->flip_vertical();
        texture_picture& t = set_.textures[set_.texture_count];
        copy_name(t.name, base);
        // Keeps the width of the stored picture. widen_textures replaces the image but not this
        // value, which therefore remains the period of the pattern.
        t.xsize = image->get_xsize();
        t.image = image.release();
        t.depth = distance;
        t.clipping = clipping;
        t.is_grass = is_grass;
        ++set_.texture_count;
    }

    void add_mask(std::string_view base, const picture_list_entry& entry,
                  std::unique_ptr<picture> image) {
        if (set_.mask_count >= MAX_MASKS) {
            fatal_error("Too many masks in lgr file!");
        }
        char name[SET_RECORD_NAME_SIZE];
        copy_name(name, base);
        const int transparent = colour_for_transparency(entry.transparency, image.get());
        const int w = image->get_xsize();
        // Working space for the largest permitted mask, two ints per run: length and kind. The
        // record later gets a copy of exactly the size used.
        std::unique_ptr<int[]> runs(new int[2 * MAX_MASK_RUNS]);
        int count = 0;
        auto add = [&](int length, int kind) {
            if (count >= MAX_MASK_RUNS) {
                fatal_error("Mask picture is too complicated!:", name);
            }
            runs[2 * count] = length;
            runs[2 * count + 1] = kind;
            ++count;
        };
        for (int y = 0; y < image->get_ysize(); ++y) {
            const unsigned char* row = image->row_pointer(y);
            // Counts the neighbouring pixels from x on that are all opaque or all transparent, as
            // asked; 0 at the row end or when the first pixel is of the other kind.
            auto span = [&](int x, bool opaque) {
                int n = 0;
                while (x + n < w && (row[x + n] != transparent) == opaque) {
                    ++n;
                }
                return n;
            };
            // With transparent colour 0 the row 0 0 7 7 0 gives (2, transparent), (2, opaque), (1,
            // transparent), (0, row end). Transparent runs of length 0 are left out, but each row
            // has its end entry, even an entirely transparent one.
            int x = span(0, false);
            if (x > 0) {
                add(x, MASK_RUN_TRANSPARENT);
            }
            while (x < w) {
                int opaque = span(x, true);
                if (opaque == 0) {
                    internal_error("745gh8g5");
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
        mask_picture& m = set_.masks[set_.mask_count];
        m.runs = new int[2 * count];
        std::memcpy(m.runs, runs.get(), sizeof(int) * 2 * count);
        m.run_count = count;
        copy_name(m.name, base);
        m.xsize = w;
        m.ysize = image->get_ysize();
        ++set_.mask_count;
    }

    // ---- After the last stored picture ----

    void check_required_pictures() {
        // qgrass counts as a texture here, so one other texture beside it is enough.
        if (set_.texture_count < 2) {
            fatal_error("There must be at lease two textures in LGR file!", name_);
        }
        for (const char* required : REQUIRED_PICTURES) {
            if (!have(required)) {
                fatal_error("Picture not found in LGR file!: ", required);
            }
        }
    }

    bool have(const char* required) {
        // The bikes are looked for in the loader and not in the set, because their pieces do not
        // exist until cut_bike_pictures has run.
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
        // Whatever reaches this line is taken to be qcolors.pcx. A name added to REQUIRED_PICTURES
        // needs its own test above, or it would be answered by the colour picture.
        return colours_ != nullptr;
    }

    void cut_bike_pictures() {
        for (int b = 0; b < 2; ++b) {
            bike_pictures& m = set_.bikes[b];
            sampled_picture* bike_pictures::*const pieces[4] = {
                &bike_pictures::bike1, &bike_pictures::bike2, &bike_pictures::bike3,
                &bike_pictures::bike4};
            for (int k = 0; k < 4; ++k) {
                const int* r = BIKE_PIECES[k];
                // The piece rectangles are left, top, right, bottom with inclusive edges, hence
                // the + 1: columns 10 to 19 make a piece 10 pixels wide.
                picture* piece = new picture(r[2] - r[0] + 1, r[3] - r[1] + 1);
                blit(piece, bike_picture_[b].get(), 0, 0, r[0], r[1], r[2], r[3]);
                replace(m.*pieces[k], new sampled_picture(piece));
            }
            // The other three pieces take over the transparent colour of the first, so the bike
            // has a single one in all its parts.
            for (int k = 1; k < 4; ++k) {
                (m.*pieces[k])->transparent_colour = m.bike1->transparent_colour;
            }
            bike_picture_[b].reset();
        }
    }

    void take_colours() {
        picture* c = colours_.get();
        // The colours are sampled from column 6 at rows 6 to 102, twelve rows apart; moving
        // anything in qcolors.pcx changes which colour is picked up.
        auto at = [&](int row) { return get_pixel(c, 6, row); };
        // The row buffers are filled whole with one palette index. This use of sizeof needs the
        // members to be arrays; for a pointer it would give the size of the pointer.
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
        for (int i = 0; i < set_.texture_count; ++i) {
            texture_picture& t = set_.textures[i];
            if (!t.image) {
                internal_error("iuo4gt");
            }
            const int w = t.image->get_xsize();
            if (w < MIN_TEXTURE_XSIZE) {
                // Rounds up, so the copies together reach 600 pixels: a width of 250 gives 849 /
                // 250 = 3 copies, 750 pixels.
                const int copies = (MIN_TEXTURE_XSIZE + w - 1) / w;
                // The wider picture is built completely before replace deletes the old one it was
                // copied from.
                replace(t.image, repeated(t.image, w, copies));
            }
        }
    }

    // Counts from qfood1 up to the first gap: with qfood1, qfood2 and qfood4 present the result is
    // 2, and the fourth is loaded but not counted.
    void count_food_kinds() {
        int n = 0;
        while (n < MAX_FOOD_ANIMATIONS && set_.food[n]) {
            ++n;
        }
        if (n == 0) {
            fatal_error("Picture is missing from LGR file:", "qfood1.pcx");
        }
        set_.food_kinds = n;
    }

    graphics_set& set_;
    const char* name_;
    std::string path_;
    std::FILE* file_ = nullptr;
    long file_size_ = 0;
    int stored_count_ = 0;
    picture_list list_;
    // Owned, and null until the first decoration is encoded.
    unsigned char* scratch_ = nullptr;
    std::unique_ptr<picture> bike_picture_[2];
    std::unique_ptr<picture> colours_;
};

graphics_set::graphics_set(const char* name) {
    // A failed load leaves nothing behind when the fatal path returns
    // through an exception (tests, fuzzing).
    try {
        // The loader is a temporary, so its file and buffers are already released when the handler
        // runs. The set's own destructor does not run for a constructor that throws, hence the
        // explicit release_all before the exception goes on.
        loader(*this, name).run();
    } catch (...) {
        release_all();
        throw;
    }
}
