#pragma once
// Palettes: 256 entries of red, green, blue, each 0..63.

class ddpal {
  public:
    // Copies 768 bytes.
    explicit ddpal(const unsigned char* bytes);
    ~ddpal();
    ddpal(const ddpal&) = delete;
    ddpal& operator=(const ddpal&) = delete;

    // Loads all 256 entries into the display.
    void set();
    const unsigned char* bytes() const { return data; }

  private:
    unsigned char* data = nullptr;
};

// The menu palette.
extern ddpal* Pmenupal;
