#pragma once
// The picture list of a graphics set: for every listed picture its kind, the
// distance at which it is drawn, its clipping and its transparent colour.
// It is written by hand as the text file "pictures.lst" and stored inside
// every .lgr file as a binary block.

#include <cstdio>
#include <string_view>

// Kinds of a list entry.
constexpr int LIST_PICTURE = 100;   // decoration picture
constexpr int LIST_TEXTURE = 101;   // texture
constexpr int LIST_MASK = 102;      // mask
constexpr int LIST_OPTIONAL = 103;  // optional, never stored by the builder

// Clipping codes.
constexpr int CLIP_UNCLIPPED = 0;  // unclipped
constexpr int CLIP_GROUND = 1;     // drawn on the ground only
constexpr int CLIP_SKY = 2;        // drawn on the sky only

// Transparency codes (see colour_for_transparency).
constexpr int TRANSPARENCY_NONE = 10;
constexpr int TRANSPARENCY_ZERO = 11;
constexpr int TRANSPARENCY_TOP_LEFT = 12;
constexpr int TRANSPARENCY_TOP_RIGHT = 13;
constexpr int TRANSPARENCY_BOTTOM_LEFT = 14;
constexpr int TRANSPARENCY_BOTTOM_RIGHT = 15;

constexpr int PICTURE_LIST_VERSION = 1002;
// Entries a stored block may declare; the text file may have fewer lines.
constexpr int MAX_LIST_ENTRIES = 3010;
constexpr int MAX_LIST_LINES = 3000;
// Bytes of a name field in the stored block (8 characters and the NUL).
constexpr int LIST_NAME_SIZE = 10;

struct picture_list_entry {
    char name[LIST_NAME_SIZE];
    int kind;
    int distance;
    int clipping;
    int transparency;
};

// Owns its entries.
class picture_list {
  public:
    picture_list() = default;
    ~picture_list();
    picture_list(const picture_list&) = delete;
    picture_list& operator=(const picture_list&) = delete;

    int count() const { return count_; }
    const picture_list_entry& entry(int i) const { return entries_[i]; }
    picture_list_entry& entry(int i) { return entries_[i]; }

    // The first entry of that name (any letter case), or null.
    const picture_list_entry* find(std::string_view name) const;

    // Replaces the contents with room for `capacity` entries (count 0).
    // False when the memory cannot be had.
    bool reserve(int capacity);
    // Adds an entry; the caller keeps within the reserved capacity.
    picture_list_entry& add();

  private:
    picture_list_entry* entries_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

// Parses the text of a pictures.lst file. Every problem ends the program with
// a user message naming the line; out of memory is the internal check
// `memory_message`.
void parse_pictures_lst(std::string_view text, picture_list& list, const char* memory_message);

// Reads "pictures.lst" from the current directory and parses it.
void read_pictures_lst(picture_list& list, const char* memory_message);

// The stored block: version, count, names, kinds, distances, clippings and
// transparencies. Returns false on a short write.
bool write_picture_list_block(std::FILE* file, const picture_list& list);

// Reads a stored block. `path` names the .lgr file in the messages. A block
// that declares more than MAX_LIST_ENTRIES entries is refused before any of
// its table is read.
void read_picture_list_block(std::FILE* file, const char* path, picture_list& list);
