#pragma once
// sampled_picture: a small picture kept for sampling pixel by pixel. Rows are 256
// bytes apart, so a pixel is addressed by an 8-bit column and an 8-bit row
// without a multiplication. The bytes of a row beyond the width hold the
// transparent colour.

class picture;

class sampled_picture {
  public:
    // Loads a picture (PCX or SPR, through archive_open) and converts it.
    explicit sampled_picture(const char* name);
    // Converts the picture and destroys it.
    explicit sampled_picture(picture* picture);
    ~sampled_picture();

    sampled_picture(const sampled_picture&) = delete;
    sampled_picture& operator=(const sampled_picture&) = delete;

    unsigned char pixel(int x, int y) const { return pixels[x + 256 * y]; }

    unsigned char transparent_colour = 0;  // transparent colour: the picture's pixel (0, 0)
    int xsize = 0;                         // at most 255
    int ysize = 0;                         // at most 255
    unsigned char* pixels = nullptr;       // ysize rows of 256 bytes
    int size = 0;                          // ysize * 256

  private:
    void convert(picture* picture);
};
