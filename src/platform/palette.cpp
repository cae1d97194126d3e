#include "platform/palette.h"

#include <cstring>
#include <new>

#include "frame/fatal.h"
#include "image/pcx.h"
#include "platform/backend.h"

ddpal* Pmenupal = nullptr;

ddpal::ddpal(const unsigned char* bytes) {
    data = new (std::nothrow) unsigned char[768];
    if (!data) {
        hiba("memory ddpal-ban!");
    }
    std::memcpy(data, bytes, 768);
}

ddpal::~ddpal() {
    delete[] data;
}

void ddpal::set() {
    set_display_palette(data);
}

ddpal* pcxpal(const char* name) {
    unsigned char bytes[768];
    pcxtopal(name, bytes);
    if (std::strcmp(name, "intro.pcx") == 0) {
        bytes[0] = bytes[1] = bytes[2] = 0;
    }
    return new ddpal(bytes);
}
