// The rows of pixel data that the runs of a level image read from.

#include "image/picture.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"

// Base tables use -1 for "not registered yet" and get their size only when there is a set. With a
// null set they stay empty, so picture, texture, grass and ground must not be called.
level_image_sources::level_image_sources(const graphics_set* set) : set_(set) {
    if (set_) {
        picture_base_.assign(MAX_DECORATIONS, -1);
        texture_base_.assign(MAX_TEXTURES, -1);
        grass_base_.assign(MAX_GRASS_PICTURES, -1);
        ground_base_.assign(1, -1);
    }
}

int level_image_sources::add(const unsigned char* row) {
    rows_.push_back(row);
    return static_cast<int>(rows_.size()) - 1;
}

// Registers a picture's rows on first use and returns the index of its row 0, so row y is base +
// y. With 30 rows registered before, a new picture gets base 30 and its row 5 is entry 35.
int level_image_sources::rows_of(::picture* picture, std::vector<int>& bases, int i) {
    if (bases[i] < 0) {
        bases[i] = count();
        for (int y = 0; y < picture->get_ysize(); ++y) {
            add(picture->row_pointer(y));
        }
    }
    return bases[i];
}

// A decoration is one entry, not one per row: offset counts through its whole data.
run_value level_image_sources::picture(int i, int offset) {
    if (picture_base_[i] < 0) {
        picture_base_[i] = add(set_->decorations[i].data);
    }
    return value(picture_base_[i], offset);
}

run_value level_image_sources::texture(int t, int row, int column) {
    return value(rows_of(set_->textures[t].image, texture_base_, t) + row, column);
}

run_value level_image_sources::grass(int g, int row, int column) {
    return value(rows_of(set_->grass[g], grass_base_, g) + row, column);
}

run_value level_image_sources::ground(int row, int column) {
    return value(rows_of(set_->ground_tiled, ground_base_, 0) + row, column);
}
