/*
 * Keeps its own heap copy of the 768 colour bytes, freed with the object, and hands it to the
 * display on set().
 */
#include "platform/palette.h"

#include <cstring>
#include <new>

#include "base/fatal.h"
#include "platform/backend.h"

palette::palette(const unsigned char* bytes) {
    data = new (std::nothrow) unsigned char[768];
    if (!data) {
        internal_error("memory ddpal-ban!");
    }
    std::memcpy(data, bytes, 768);
}

palette::~palette() {
    delete[] data;
}

void palette::set() {
    set_display_palette(data);
}
