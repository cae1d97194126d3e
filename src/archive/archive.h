#pragma once
// The resource archive torv.res: the program's own read-only files packed
// into one file with a scrambled directory. archive_open hands out an ordinary
// buffered FILE* positioned at a member's first byte, so loaders read members
// with fread/fgetc as if they were files of their own.
//
// With files.inf in the current directory the same names are read as loose
// files from ..\files\ instead (development mode).
//
// Note: ftell on a member handle gives the archive position, and nothing stops
// a read at the member's end; read only what the member's own format says.

#include <cstdio>

// Directory of the archive.
inline constexpr int MAX_ARCHIVE_MEMBERS = 150;  // most members an archive holds
inline constexpr int MAX_OPEN_MEMBERS = 3;       // most members open at once
inline constexpr int ARCHIVE_MAGIC = 1347839;
inline constexpr int ARCHIVE_ENTRY_SIZE = 24;
inline constexpr int ARCHIVE_DIRECTORY_SIZE = MAX_ARCHIVE_MEMBERS * ARCHIVE_ENTRY_SIZE;  // 3600
inline constexpr int ARCHIVE_HEADER_SIZE = 4 + ARCHIVE_DIRECTORY_SIZE + 4;               // 3608

// One directory entry as it is used in memory.
struct archive_entry {
    char name[16];  // NUL-terminated, at most 12 characters
    int size;       // bytes
    int offset;     // from the start of the archive file
};

// Reads the directory of torv.res (or selects development mode when
// files.inf exists). Called once, at start-up.
void archive_init();

// Opens a member by name (any letter case); mode "rb" or "rt". In development
// mode the result is null when the loose file is missing.
std::FILE* archive_open(const char* name, const char* mode);

// Closes a handle from archive_open.
void archive_close(std::FILE* handle);

// Seeks inside a member: SEEK_SET and SEEK_END are relative to the member's
// first byte and its end, SEEK_CUR to the current position. Returns fseek's
// result (0 on success).
int archive_seek(std::FILE* handle, long offset, int whence);

// Scrambles or unscrambles the 3600-byte directory block in place (the same
// operation both ways).
void scramble_archive_directory(unsigned char* directory);

// Packs every file of the current directory into ..\torv.res and ends the
// program with "Becsomagolta file-okat!". A build step; the menus never call it.
[[noreturn]] void pack_archive_and_exit();

// The packing itself: every regular file of directory (sorted by name, so the
// same files always give the same bytes) into the archive output. Ends in the
// fatal path on any failure; returns when the archive is complete.
void pack_archive(const char* directory, const char* output);

// --- For tools and tests ---

// archive_init on an archive of another name (always archive mode).
void archive_init_from(const char* archive_name);

// Forgets the directory and the open table (closing any handle still open),
// so that archive_init may run again.
void archive_reset();

// The directory read by archive_init: member count (0 in development mode) and
// entry i (0 <= i < count).
int archive_member_count();
const archive_entry& archive_member(int i);
