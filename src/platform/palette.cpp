#include "platform/palette.h"

#include <cstring>
#include <new>

#include "base/fatal.h"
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
