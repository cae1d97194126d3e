#pragma once
// Pieces shared by the graphics set's loader and the rest of the set; only
// lgr/ includes this.

#include <string_view>

#include "lgr/graphics_set.h"

namespace graphics_set_pieces {

// The tiled copy of a level texture is at least its width + 640 pixels wide.
constexpr int TILED_STRETCH = 640;

// Textures are built with the odd-row layout; it must not outlive them.
class odd_rows_while_building {
  public:
    odd_rows_while_building();
    ~odd_rows_while_building();
    odd_rows_while_building(const odd_rows_while_building&) = delete;
    odd_rows_while_building& operator=(const odd_rows_while_building&) = delete;

  private:
    bool previous_;
};

// k copies of a texture side by side from x = 0, each one period further.
picture* repeated(picture* texture, int period, int copies);

// Copies a record name, cut to what a record holds.
void copy_name(char* dest, std::string_view name);

// Every picture of a rider, for freeing and checking them all.
extern sampled_picture* bike_pictures::*const ALL_BIKE_PARTS[13];

template <class T>
void replace(T*& slot, T* value) {
    delete slot;
    slot = value;
}

}  // namespace graphics_set_pieces
