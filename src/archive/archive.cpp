#include "archive/archive.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"
#include "base/scramble.h"
#include "platform/listing.h"

namespace {

constexpr const char* default_archive_name = "torv.res";
constexpr const char* development_marker = "files.inf";
constexpr const char* development_directory = "..\\files\\";
constexpr int copy_buffer_size = 60000;
constexpr int longest_member_name = 12;

struct open_member {
    std::FILE* handle;
    int index;  // directory entry; -1 for a loose file in development mode
};

// The one archive interface of the program.
struct archive_state {
    bool initialised = false;
    bool archive_mode = false;
    std::string archive_name = default_archive_name;
    int member_count = 0;
    unsigned char* directory_block = nullptr;  // the directory block, unscrambled
    archive_entry entries[MAX_ARCHIVE_MEMBERS] = {};
    int open_count = 0;
    open_member open[MAX_OPEN_MEMBERS] = {};
};

// Opened once at start-up and read by every resource reader of every layer
// until the program ends.
archive_state state;

int read_int32(const unsigned char* p) {
    std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24;
    return static_cast<int>(v);
}

void put_int32(unsigned char* p, int value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

// Reads exactly 4 bytes as a little-endian int32; false on a short read.
bool read_int32(std::FILE* f, int& value) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) {
        return false;
    }
    value = read_int32(b);
    return true;
}

bool write_int32(std::FILE* f, int value) {
    unsigned char b[4];
    put_int32(b, value);
    return std::fwrite(b, 1, 4, f) == 4;
}

// Fills the entries from the unscrambled directory block. A name always ends
// within its 16 bytes, whatever the file held.
void decode_directory() {
    for (int i = 0; i < MAX_ARCHIVE_MEMBERS; ++i) {
        const unsigned char* raw = state.directory_block + i * ARCHIVE_ENTRY_SIZE;
        archive_entry& e = state.entries[i];
        std::memcpy(e.name, raw, sizeof e.name);
        e.name[sizeof e.name - 1] = '\0';
        e.size = read_int32(raw + 16);
        e.offset = read_int32(raw + 20);
    }
}

void encode_entry(unsigned char* directory, int i, const char* name, int size, int offset) {
    unsigned char* raw = directory + i * ARCHIVE_ENTRY_SIZE;
    std::memset(raw, 0, 16);
    std::memcpy(raw, name, std::strlen(name));
    put_int32(raw + 16, size);
    put_int32(raw + 20, offset);
}

struct file_closer {
    void operator()(std::FILE* f) const {
        if (f) {
            std::fclose(f);
        }
    }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

void read_archive_directory() {
    state.directory_block = new (std::nothrow) unsigned char[ARCHIVE_DIRECTORY_SIZE];
    if (!state.directory_block) {
        fatal_error("initqopen-ben memory!");
    }
    file_ptr f(open_file(state.archive_name, "rb"));
    if (!f) {
        fatal_error("Missing file!: ", state.archive_name.c_str());
    }
    const char* read_failed = "initqopen-ben nem sikerult olvasni!";
    int count = 0;
    if (!read_int32(f.get(), count)) {
        internal_error(read_failed);
    }
    if (count <= 0 || count > MAX_ARCHIVE_MEMBERS) {
        internal_error("Fileszam <= 0 || Fileszam > FILESZAM!");
    }
    if (std::fread(state.directory_block, 1, ARCHIVE_DIRECTORY_SIZE, f.get()) !=
        ARCHIVE_DIRECTORY_SIZE) {
        internal_error(read_failed);
    }
    scramble_archive_directory(state.directory_block);
    int magic = 0;
    if (!read_int32(f.get(), magic)) {
        internal_error(read_failed);
    }
    if (magic != ARCHIVE_MAGIC) {
        internal_error("initqopen-ben nem stimmel magicnumber!");
    }
    state.member_count = count;
    decode_directory();
}

void start(const char* archive_name, bool allow_development) {
    if (state.initialised) {
        internal_error("initqopen tobbszor hivva!");
    }
    state.initialised = true;
    state.archive_name = archive_name;
    if (allow_development && file_exists(development_marker)) {
        state.archive_mode = false;
        return;
    }
    state.archive_mode = true;
    read_archive_directory();
}

// The open-table row of a handle, or -1.
int find_open(std::FILE* handle) {
    for (int i = 0; i < state.open_count; ++i) {
        if (state.open[i].handle == handle) {
            return i;
        }
    }
    return -1;
}

void remember_open(std::FILE* handle, int index) {
    state.open[state.open_count] = {handle, index};
    ++state.open_count;
}

// ftell/fopen accept "r" for text; there is no text translation to ask for.
const char* stdio_mode(const char* mode) {
    return mode[1] == 'b' ? "rb" : "r";
}

std::FILE* open_loose_file(const char* name, const char* mode) {
    // The name reaches a path: it must be a plain 8.3 name, nothing that
    // climbs out of the development directory.
    if (std::strlen(name) > longest_member_name || name[0] == '.' || !is_plain_83_name(name)) {
        internal_error("Hibas nev qopen-ben!: ", name);
    }
    std::FILE* h = open_file(std::string(development_directory) + name, stdio_mode(mode));
    if (h) {
        // Only handles that exist count as open, so missing files cannot use
        // up the table.
        remember_open(h, -1);
    }
    return h;
}

int find_member(const char* name) {
    for (int i = 0; i < state.member_count; ++i) {
        if (same_name(state.entries[i].name, name)) {
            return i;
        }
    }
    return -1;
}

std::FILE* open_member_of_archive(const char* name, const char* mode) {
    const int index = find_member(name);
    if (index < 0) {
        internal_error("qopen nem talalta meg nagyfileban file-t!: ", name);
    }
    std::FILE* h = open_file(state.archive_name, stdio_mode(mode));
    if (!h) {
        internal_error("Nem sikerult nagy tombot megnyitni!: ", state.archive_name.c_str());
    }
    if (std::fseek(h, state.entries[index].offset, SEEK_SET) != 0) {
        std::fclose(h);
        internal_error("Nem mukodik fseek qopen-ben!");
    }
    remember_open(h, index);
    return h;
}

// The files of a directory in name order (the listing sorts), gathered
// before any is opened so that the listing is closed again at once. The
// output file is left out should it lie in the same directory.
std::vector<std::string> list_files(const char* directory, const char* output) {
    std::vector<std::string> names;
    // "*" rather than "*.*": names without an extension belong in the archive too.
    const std::string pattern = std::string(directory) + "\\*";
    char name[FIND_NAME_SIZE];
    for (int error = listing_first(pattern.c_str(), name); error == 0; error = listing_next(name)) {
        names.emplace_back(name);
    }
    listing_close();
    const std::filesystem::path out_path = resolve_path(output);
    std::erase_if(names, [&](const std::string& n) {
        std::error_code ec;
        return std::filesystem::equivalent(resolve_path(std::string(directory) + "/" + n), out_path,
                                           ec);
    });
    return names;
}

// Appends one file to the archive and returns its size.
int copy_member(std::FILE* out, const std::string& path, const char* name, unsigned char* buffer) {
    file_ptr in(open_file(path, "rb"));
    if (!in) {
        internal_error("becsomagolban nem nyilik file!: ", name);
    }
    const long start = std::ftell(out);
    std::size_t got;
    while ((got = std::fread(buffer, 1, copy_buffer_size, in.get())) > 0) {
        if (std::fwrite(buffer, 1, got, out) != got) {
            internal_error("Nem megy iras becsomagolban!");
        }
    }
    const long end = std::ftell(out);
    if (end > INT_MAX) {
        // Offsets are 32-bit in the directory.
        internal_error("Nem megy iras becsomagolban!");
    }
    const long size = end - start;
    if (size <= 0) {
        internal_error("Hossz <= 0!");
    }
    return static_cast<int>(size);
}

}  // namespace

void scramble_archive_directory(unsigned char* directory) {
    if (!directory) {
        internal_error("titkosit-ban !Leirotomb!");
    }
    scramble(directory, ARCHIVE_DIRECTORY_SIZE, archive_directory_key);
}

void archive_init() {
    start(default_archive_name, true);
}

void archive_init_from(const char* archive_name) {
    start(archive_name, false);
}

void archive_reset() {
    for (int i = 0; i < state.open_count; ++i) {
        std::fclose(state.open[i].handle);
    }
    delete[] state.directory_block;
    state.~archive_state();
    new (&state) archive_state();
}

int archive_member_count() {
    return state.archive_mode ? state.member_count : 0;
}

const archive_entry& archive_member(int i) {
    return state.entries[i];
}

std::FILE* archive_open(const char* name, const char* mode) {
    if (!name) {
        name = "";
    }
    if (!state.initialised) {
        internal_error("qopen initqopen nelkul!");
    }
    if (state.open_count == MAX_OPEN_MEMBERS) {
        internal_error("qopen-ben Nyitva == MAXNYITVA!");
    }
    if (!mode || (std::strcmp(mode, "rb") != 0 && std::strcmp(mode, "rt") != 0)) {
        internal_error("qopen-ben sem rb, sem rt!: ", name);
    }
    if (!state.archive_mode) {
        return open_loose_file(name, mode);
    }
    return open_member_of_archive(name, mode);
}

void archive_close(std::FILE* handle) {
    if (!state.initialised) {
        internal_error("qclose initqopen nelkul!");
    }
    if (state.open_count == 0) {
        internal_error("qclose-ban !Nyitva!");
    }
    const int row = find_open(handle);
    if (row < 0) {
        internal_error("qclose nem talalta meg h-t!");
    }
    std::fclose(handle);
    for (int i = row; i + 1 < state.open_count; ++i) {
        state.open[i] = state.open[i + 1];
    }
    --state.open_count;
}

int archive_seek(std::FILE* handle, long offset, int whence) {
    if (whence != SEEK_SET && whence != SEEK_END && whence != SEEK_CUR) {
        internal_error("whence != SEEK_SET && whence != SEEK_END && whence != SEEK_CUR!");
    }
    if (!state.archive_mode) {
        return std::fseek(handle, offset, whence);
    }
    const int row = find_open(handle);
    if (row < 0) {
        internal_error("qclose nem talalta meg h-t!");
    }
    const archive_entry& e = state.entries[state.open[row].index];
    switch (whence) {
        case SEEK_SET:
            return std::fseek(handle, e.offset + offset, SEEK_SET);
        case SEEK_END:
            return std::fseek(handle, long(e.offset) + long(e.size) + offset, SEEK_SET);
        default:
            return std::fseek(handle, offset, SEEK_CUR);
    }
}

void pack_archive(const char* directory, const char* output) {
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[copy_buffer_size]);
    std::unique_ptr<unsigned char[]> dir(new (std::nothrow) unsigned char[ARCHIVE_DIRECTORY_SIZE]);
    if (!buffer || !dir) {
        fatal_error("becsomagol-ban memory!");
    }
    std::memset(dir.get(), 0, ARCHIVE_DIRECTORY_SIZE);

    // Written beside the old archive and moved over it only when whole: a
    // failed pack leaves the old archive as it was. The temporary file's
    // name is not an 8.3 name, so the listing below never packs it.
    safe_file out(resolve_path(output));
    if (!out.file()) {
        internal_error("becsomagol-ban nem sikerult megnyitni!");
    }
    const char* write_failed = "becsomagol-ban nem sikerult irni!";
    if (!write_int32(out.file(), 0) ||
        std::fwrite(dir.get(), 1, ARCHIVE_DIRECTORY_SIZE, out.file()) != ARCHIVE_DIRECTORY_SIZE ||
        !write_int32(out.file(), ARCHIVE_MAGIC)) {
        internal_error(write_failed);
    }

    const std::string base = std::string(directory) + "/";
    int count = 0;
    for (const std::string& name : list_files(directory, output)) {
        if (count >= MAX_ARCHIVE_MEMBERS) {
            internal_error("becsomagolban tul sok file!");
        }
        if (name.size() > longest_member_name) {
            internal_error("fname ) > 12!");
        }
        const long offset = std::ftell(out.file());
        const int size = copy_member(out.file(), base + name, name.c_str(), buffer.get());
        encode_entry(dir.get(), count, name.c_str(), size, static_cast<int>(offset));
        ++count;
    }

    if (std::fseek(out.file(), 0, SEEK_SET) != 0) {
        internal_error("fseek 0-t adott vissza!");
    }
    if (!write_int32(out.file(), count)) {
        internal_error(write_failed);
    }
    scramble_archive_directory(dir.get());
    if (std::fwrite(dir.get(), 1, ARCHIVE_DIRECTORY_SIZE, out.file()) != ARCHIVE_DIRECTORY_SIZE) {
        internal_error(write_failed);
    }
    scramble_archive_directory(dir.get());
    // A failed flush or rename is a failed write too.
    if (!out.commit()) {
        internal_error(write_failed);
    }
}

void pack_archive_and_exit() {
    pack_archive(".", "..\\torv.res");
    fatal_error("Becsomagolta file-okat!");
}
