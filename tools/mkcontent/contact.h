#pragma once
// A contact sheet: every picture with its name, for looking at the whole look.

#include <string>
#include <vector>

#include "image.h"

struct sheet_entry {
    std::string name;
    rgba_image image;
};

// Lays the pictures out in rows under a section title each.
class contact_sheet {
  public:
    void section(const std::string& title, std::vector<sheet_entry> entries);
    void write(const std::string& path) const;

  private:
    struct part {
        std::string title;
        std::vector<sheet_entry> entries;
    };
    std::vector<part> parts_;
};
