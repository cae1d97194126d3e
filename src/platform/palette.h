#pragma once
// Palettes: 256 entries of red, green, blue, each 0..63.

class palette {
  public:
    // Copies 768 bytes.
    explicit palette(const unsigned char* bytes);
    ~palette();
    palette(const palette&) = delete;
    palette& operator=(const palette&) = delete;

    // Loads all 256 entries into the display.
    void set();
    const unsigned char* bytes() const { return data; }

  private:
    unsigned char* data = nullptr;
};
