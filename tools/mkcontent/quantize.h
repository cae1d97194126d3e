#pragma once
// A palette group: pictures that are shown with one shared 256-colour
// palette (one graphics set, or the menus). The group is quantised once;
// every picture is then remapped onto the shared palette.

#include <string>
#include <vector>

#include "image.h"

struct group_picture {
    std::string name;  // file name, e.g. "q1bike.pcx"
    rgba_image rgba;   // input; alpha 0 = transparent, 255 = opaque
    float dither = 0.5f;
    indexed_image indexed;  // output
};

class palette_group {
  public:
    // Opaque colour that must sit at `index` of the final palette.
    void reserve(int index, rgba colour);
    // Index that every transparent (alpha 0) pixel of every picture gets; the
    // palette shows it as `shown`. No opaque pixel is mapped onto it.
    void set_transparent(int index, rgba shown);
    // Adds a picture; its alpha is hardened first. Returns its position.
    int add(const std::string& name, rgba_image img, float dither = 0.5f);
    // Builds the palette and the indexed pictures.
    void quantize();

    const palette256& palette() const { return palette_; }
    // The palette in the display's 6-bit scale (768 bytes).
    std::vector<unsigned char> palette6() const;
    // What the display shows for entry i (6-bit value expanded to 8 bits).
    rgba shown(int index) const;
    int transparent_index() const { return transparent_; }

    std::vector<group_picture>& pictures() { return pictures_; }
    group_picture& picture(const std::string& name);
    // The picture as the game shows it (transparent pixels alpha 0).
    rgba_image preview(const group_picture& p) const;

  private:
    struct reserved_entry {
        int index;
        rgba colour;
    };
    std::vector<reserved_entry> reserved_;
    int transparent_ = -1;
    rgba transparent_shown_{};
    std::vector<group_picture> pictures_;
    palette256 palette_{};
};

// 8-bit component -> 6-bit display value and back.
int to6(int v);
int from6(int v6);
// The colour a 6-bit display would show for an 8-bit colour.
rgba displayable(rgba c);
