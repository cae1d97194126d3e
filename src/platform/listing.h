#pragma once
// Listing the files of a directory that match a pattern such as
// "lev\*.lev". Names are compared without regard to case and come back in
// name order. Only one listing can be open at a time.

// Room for a found name: at most 8 + 1 + 3 characters and the terminator.
constexpr int FIND_NAME_SIZE = 13;

// Error codes of listing_first and listing_next.
constexpr int FIND_NO_MORE_FILES = 18;
constexpr int FIND_PATH_NOT_FOUND = 3;

// Starts a listing: 0 and the first matching name, or an error code and an
// empty name.
int listing_first(const char* pattern, char* name);
// 0 and the next name, or FIND_NO_MORE_FILES at the end (empty name).
int listing_next(char* name);
// Ends the listing.
void listing_close();

// Whether name matches a wildcard pattern ('*' any run, '?' one character),
// ignoring case.
bool wildcard_match(const char* pattern, const char* name);
