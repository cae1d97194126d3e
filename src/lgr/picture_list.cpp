/*
 * Fills a picture_list from hand-written text or from a binary block, and writes that block out.
 * Both readers call reserve first, which empties the list, then add entries one by one, since the
 * array does not grow. The text path cuts the input into lines and tokens and hands them to
 * line_parser, which ends the program at the first problem. The block is laid out by column, with
 * the names first and then one run of integers per field, so writer and reader must keep the same
 * field order.
 */
#include "lgr/picture_list.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/files.h"

picture_list::~picture_list() {
    delete[] entries_;
}

// Linear search, so of two entries with the same name the earlier one wins. The pointer goes stale
// at the next reserve, which frees the array.
const picture_list_entry* picture_list::find(std::string_view name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (int i = 0; i < count_; ++i) {
        if (same_name(entries_[i].name, name)) {
            return &entries_[i];
        }
    }
    return nullptr;
}

bool picture_list::reserve(int capacity) {
    // The old entries go before the new size is looked at, so a failed allocation leaves a valid
    // empty list, not the former contents.
    delete[] entries_;
    entries_ = nullptr;
    count_ = 0;
    capacity_ = 0;
    if (capacity <= 0) {
        return true;
    }
    entries_ = new (std::nothrow) picture_list_entry[capacity]();
    if (!entries_) {
        return false;
    }
    capacity_ = capacity;
    return true;
}

// Entries stay where they are until the next reserve, so a returned reference remains usable while
// more are added. Clearing the entry matters to line_parser, which leaves some fields untouched
// for certain kinds.
picture_list_entry& picture_list::add() {
    picture_list_entry& e = entries_[count_++];
    e = picture_list_entry{};
    return e;
}

// ---------------------------------------------------------------------------
// pictures.lst

namespace {

// Counting '\r' as blank lets files with CRLF line ends parse like others: a line holding just
// "\r" has no tokens.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The tokens are views into the line, so the text behind it must outlive them.
std::vector<std::string_view> tokens_of(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) {
            ++i;
        }
        // Blanks at the end of a line bring the scan here with nothing collected. For "ab  " the
        // second round has start and i both at 4, and no empty token is added. The parser relies
        // on this when it reads word[0].
        if (i > start) {
            tokens.push_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

// One line being parsed: every problem names the line and its number.
class line_parser {
  public:
    line_parser(std::string_view line, int number) {
        // A copy is needed because the line is a view into the whole text with no NUL after it,
        // while the message takes a C string.
        text_.assign(line);
        while (!text_.empty() && text_.back() == '\r') {
            text_.pop_back();
        }
        std::snprintf(where_, sizeof where_, "File: PICTURES.LST, Line: %d", number);
    }

    [[noreturn]] void fail(const char* message) const {
        fatal_error(message, text_.c_str(), where_);
    }

    // Expects at least one token, which the caller checks. The order is name, type, then distance
    // and clipping for pictures and textures, then an optional transparency. Tokens beyond those
    // are ignored.
    void parse(const std::vector<std::string_view>& tokens, picture_list_entry& e) const {
        parse_name(tokens[0], e);
        if (tokens.size() < 2) {
            fail("There is no type information in line:");
        }
        e.kind = kind_of(tokens[1]);
        std::size_t next = 2;
        // The other fields keep the zeros from add, so transparency is 0 here, which is none of
        // the TRANSPARENCY codes.
        if (e.kind == LIST_OPTIONAL) {
            return;
        }
        if (e.kind == LIST_PICTURE || e.kind == LIST_TEXTURE) {
            if (tokens.size() < 3) {
                fail("There is no picture distance in line:");
            }
            e.distance = distance_of(tokens[2]);
            if (tokens.size() < 4) {
                fail("There is no picture cutting information (F,B,U) in line:");
            }
            e.clipping = clipping_of(tokens[3]);
            // Index of the transparency token: 4 after a distance and a clipping, as in "abc pict
            // 500 S TR", but 2 for a mask, as in "abc mask TR".
            next = 4;
        }
        e.transparency = TRANSPARENCY_TOP_LEFT;
        if (tokens.size() > next) {
            e.transparency = transparency_of(tokens[next]);
        }
    }

  private:
    void parse_name(std::string_view name, picture_list_entry& e) const {
        if (name.find('.') != std::string_view::npos) {
            fail("There is an extension in the picture name:");
        }
        // This bound also protects the copy below: 8 characters and the NUL take 9 of the 10
        // bytes.
        if (name.size() > 8) {
            fail("The picture name is longer than 8 characters:");
        }
        std::memcpy(e.name, name.data(), name.size());
        e.name[name.size()] = 0;
    }

    int kind_of(std::string_view word) const {
        if (same_name(word, "pict")) {
            return LIST_PICTURE;
        }
        if (same_name(word, "text")) {
            return LIST_TEXTURE;
        }
        if (same_name(word, "mask")) {
            return LIST_MASK;
        }
        if (same_name(word, "opti")) {
            return LIST_OPTIONAL;
        }
        fail("Incorrect type in line:");
    }

    // Takes an optional sign followed by digits alone. A negative number is read in full and then
    // refused as out of range, so "-5" gets the range message and "-x" the unreadable one; "-0"
    // passes as 0.
    int distance_of(std::string_view word) const {
        std::size_t i = 0;
        bool negative = false;
        if (word[0] == '+' || word[0] == '-') {
            negative = word[0] == '-';
            i = 1;
        }
        if (i == word.size()) {
            fail("Could not read picture distance from line:");
        }
        std::int64_t value = 0;
        for (; i < word.size(); ++i) {
            if (word[i] < '0' || word[i] > '9') {
                fail("Could not read picture distance from line:");
            }
            // Further digits are still checked but no longer added once the value reaches 1000000.
            // It can't exceed 9999999, so a long run of digits can't overflow and still fails the
            // range check.
            if (value < 1000000) {
                value = value * 10 + (word[i] - '0');
            }
        }
        if (negative) {
            value = -value;
        }
        if (value < 0 || value > 999) {
            fail("Picture distance is out of range (0-999) in line:");
        }
        return static_cast<int>(value);
    }

    int clipping_of(std::string_view word) const {
        // The first letter decides and the rest is not looked at, so "Sky" works as well as "S".
        switch (lower(word[0])) {
            case 'g':
                return CLIP_GROUND;
            case 's':
                return CLIP_SKY;
            case 'u':
                return CLIP_UNCLIPPED;
            default:
                fail("The picture cutting information should be G, S, or U in line:");
        }
    }

    int transparency_of(std::string_view word) const {
        static const struct {
            const char* word;
            int code;
        } codes[] = {{"tl", TRANSPARENCY_TOP_LEFT},    {"tr", TRANSPARENCY_TOP_RIGHT},
                     {"bl", TRANSPARENCY_BOTTOM_LEFT}, {"br", TRANSPARENCY_BOTTOM_RIGHT},
                     {"no", TRANSPARENCY_NONE},        {"t0", TRANSPARENCY_ZERO}};
        for (const auto& c : codes) {
            if (same_name(word, c.word)) {
                return c.code;
            }
        }
        fail("The transparency color information is invalid (TL, TR, BR, BL, NO, T0):");
    }

    std::string text_;
    char where_[64];
};

}  // namespace

void parse_pictures_lst(std::string_view text, picture_list& list, const char* memory_message) {
    // Room for the largest permitted file is taken at once, as the number of lines is not known
    // yet.
    if (!list.reserve(MAX_LIST_LINES)) {
        internal_error(memory_message);
    }
    int number = 0;
    std::size_t pos = 0;
    // With "a\nb" pos goes 0, 2, 4 and the loop ends past size 3. A text ending in a newline gives
    // one more, empty line, which stops the loop at the break.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        std::vector<std::string_view> tokens = tokens_of(line);
        // The first blank line ends the list and whatever follows is ignored. That also keeps
        // number equal to the real line number in the file.
        if (tokens.empty()) {
            break;
        }
        ++number;
        if (number > MAX_LIST_LINES) {
            fatal_error("Too many lines in file:", "pictures.lst");
        }
        line_parser(line, number).parse(tokens, list.add());
    }
}

void read_pictures_lst(picture_list& list, const char* memory_message) {
    std::FILE* f = open_file("pictures.lst", "rb");
    if (!f) {
        fatal_error("Could not open file:", "pictures.lst");
    }
    std::string text;
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        text.append(block, n);
    }
    std::fclose(f);
    parse_pictures_lst(text, list, memory_message);
}

// ---------------------------------------------------------------------------
// The stored block

namespace {

// Writes the low byte first whatever the machine's own byte order, so 1002 (0x3EA) becomes EA 03
// 00 00.
bool write_int(std::FILE* f, std::int32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return std::fwrite(b, 1, 4, f) == 4;
}

bool read_int(std::FILE* f, std::int32_t& v) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) {
        return false;
    }
    // The bytes are joined as unsigned values because shifting a high byte into the sign bit of a
    // signed int is best avoided. On a short read v is left as it was.
    v = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

[[noreturn]] void cannot_read_block() {
    fatal_error("Cannot read pictures.lst information!");
}

}  // namespace

// The block takes 8 + 26 * n bytes: two integers, then 10 bytes of name and four integers per
// entry, so 60 bytes for two entries. A false return may leave part of it in the file.
bool write_picture_list_block(std::FILE* f, const picture_list& list) {
    int n = list.count();
    if (!write_int(f, PICTURE_LIST_VERSION) || !write_int(f, n)) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        // The zeroed buffer keeps stray bytes behind the name's NUL out of the file, and copying
        // at most 9 bytes leaves the last one 0.
        char name[LIST_NAME_SIZE] = {};
        const char* source = list.entry(i).name;
        std::memcpy(name, source, strnlen(source, LIST_NAME_SIZE - 1));
        if (std::fwrite(name, 1, LIST_NAME_SIZE, f) != LIST_NAME_SIZE) {
            return false;
        }
    }
    // This order is the file format. The same table stands in read_picture_list_block, and the two
    // must change together.
    int picture_list_entry::*const fields[] = {
        &picture_list_entry::kind, &picture_list_entry::distance, &picture_list_entry::clipping,
        &picture_list_entry::transparency};
    for (auto field : fields) {
        for (int i = 0; i < n; ++i) {
            if (!write_int(f, list.entry(i).*field)) {
                return false;
            }
        }
    }
    return true;
}

void read_picture_list_block(std::FILE* f, const char* path, picture_list& list) {
    std::int32_t version = 0;
    std::int32_t n = 0;
    if (!read_int(f, version)) {
        cannot_read_block();
    }
    if (version != PICTURE_LIST_VERSION) {
        fatal_error("In LGR file the pictures.lst information has illegal version!");
    }
    if (!read_int(f, n)) {
        cannot_read_block();
    }
    // The count decides the size of everything that follows: a wrong one is
    // a broken file, refused before any memory is taken for it.
    if (n < 0 || n > MAX_LIST_ENTRIES) {
        fatal_error("Corrupt LGR file!:", path);
    }
    // A count of 0 is valid: reserve succeeds without allocating and the loops below do nothing.
    if (!list.reserve(n)) {
        internal_error("Nincs eleg memoria!");
    }
    for (int i = 0; i < n; ++i) {
        picture_list_entry& e = list.add();
        if (std::fread(e.name, 1, LIST_NAME_SIZE, f) != LIST_NAME_SIZE) {
            cannot_read_block();
        }
        // Ends the name even if the file filled all 10 bytes, so later string reads stop inside
        // the field.
        e.name[LIST_NAME_SIZE - 1] = 0;
    }
    int picture_list_entry::*const fields[] = {
        &picture_list_entry::kind, &picture_list_entry::distance, &picture_list_entry::clipping,
        &picture_list_entry::transparency};
    // The name pass has already added all n entries, so these passes can fill them by index.
    for (auto field : fields) {
        for (int i = 0; i < n; ++i) {
            std::int32_t v;
            if (!read_int(f, v)) {
                cannot_read_block();
            }
            list.entry(i).*field = v;
        }
    }
}
