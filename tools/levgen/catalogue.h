#pragma once
// What levgen knows of a graphics set: from its picture directory (the
// pictures.lst and PCX files the set is built from), the size of every
// picture and mask and the default distance and clipping of pictures and
// textures.

#include <map>
#include <string>

struct catalogue_entry {
    std::string kind;  // pict, text or mask
    int distance = 0;
    char clipping = 'U';
    int width = 0;  // pixels (pictures and masks)
    int height = 0;
};

class catalogue {
  public:
    // Reads DIR/pictures.lst and the PCX headers beside it; exits on failure.
    explicit catalogue(const std::string& dir);

    // The entry of that name and kind, or null.
    const catalogue_entry* find(const std::string& name, const std::string& kind) const;

  private:
    std::map<std::string, catalogue_entry> entries_;
};
