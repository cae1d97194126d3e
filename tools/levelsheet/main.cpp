// levelsheet: the internal levels at a glance.
//   levelsheet DESCLIST.txt RENDERS LEVELS.png DIFFICULTY.png NAME.controls...
// RENDERS holds levelNN.png (levtool render) for level NN; the controls are
// the levels' stored solutions in level order. LEVELS.png shows every level
// with its number, title and solution time; DIFFICULTY.png charts the times.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int COLUMNS = 5;
constexpr int CELL_W = 420;
constexpr int CELL_H = 190;
constexpr int PICTURE_H = 150;
constexpr int MARGIN = 12;

struct level_entry {
    int number = 0;
    std::string title;
    double seconds = 0;  // the stored solution's finish time
    std::string render;
};

double finish_seconds(const std::string& controls) {
    std::ifstream in(controls);
    std::string line;
    const std::string mark = "# result: finished ";
    while (std::getline(in, line)) {
        if (line.compare(0, mark.size(), mark) == 0) {
            return std::atoi(line.c_str() + mark.size()) / 100.0;
        }
    }
    return 0;
}

std::vector<level_entry> read_entries(int argc, char** argv) {
    std::ifstream titles(argv[1]);
    std::vector<level_entry> entries;
    for (int i = 5; i < argc; i++) {
        level_entry e;
        e.number = i - 4;
        std::getline(titles, e.title);
        e.seconds = finish_seconds(argv[i]);
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.png", e.number);
        e.render = std::string(argv[2]) + name;
        entries.push_back(e);
    }
    return entries;
}

void text(cairo_t* cr, double x, double y, double size, const std::string& s, bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

// The level's picture scaled into the cell, keeping its proportions.
void draw_picture(cairo_t* cr, const std::string& path, double x, double y) {
    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_set_source_rgb(cr, 0.5, 0.2, 0.2);
        text(cr, x + 10, y + 40, 14, "no picture");
        cairo_surface_destroy(picture);
        return;
    }
    const double w = cairo_image_surface_get_width(picture);
    const double h = cairo_image_surface_get_height(picture);
    const double scale = std::min((CELL_W - 2.0 * MARGIN) / w, PICTURE_H / h);
    cairo_save(cr);
    cairo_translate(cr, x + MARGIN, y + (PICTURE_H - h * scale));
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
}

std::string time_text(double seconds) {
    char s[32];
    std::snprintf(s, sizeof s, "%d:%05.2f", static_cast<int>(seconds) / 60,
                  std::fmod(seconds, 60.0));
    return s;
}

bool write_sheet(const std::vector<level_entry>& entries, const char* path) {
    const int rows = (static_cast<int>(entries.size()) + COLUMNS - 1) / COLUMNS;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, COLUMNS * CELL_W, rows * CELL_H + 40);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.17, 0.18, 0.21);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    text(cr, MARGIN, 28, 20, "The internal levels", true);
    for (const level_entry& e : entries) {
        const double x = (e.number - 1) % COLUMNS * CELL_W;
        const double y = 40 + (e.number - 1) / COLUMNS * CELL_H;
        draw_picture(cr, e.render, x, y);
        cairo_set_source_rgb(cr, 1, 1, 1);
        text(cr, x + MARGIN, y + PICTURE_H + 22, 14, std::to_string(e.number) + ". " + e.title,
             true);
        cairo_set_source_rgb(cr, 0.75, 0.8, 0.85);
        text(cr, x + CELL_W - 80, y + PICTURE_H + 22, 13, time_text(e.seconds));
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(sheet, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}

bool write_chart(const std::vector<level_entry>& entries, const char* path) {
    const int w = 1200, h = 480, left = 60, bottom = 50, top = 50;
    double longest = 10;
    for (const level_entry& e : entries) {
        longest = std::max(longest, e.seconds);
    }
    const double unit = longest > 60 ? 20 : 10;
    longest = std::ceil(longest / unit) * unit;
    cairo_surface_t* chart = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(chart);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, left, 30, 18, "Finish times of the stored solutions (seconds), level by level", true);
    const double plot_h = h - top - bottom;
    const double slot = (w - left - 20.0) / 55;
    cairo_set_line_width(cr, 1);
    for (double s = 0; s <= longest; s += unit) {
        const double y = h - bottom - s / longest * plot_h;
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, w - 20, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, 14, y + 4, 11, std::to_string(static_cast<int>(s)));
    }
    for (const level_entry& e : entries) {
        const double x = left + (e.number - 1) * slot;
        const double bar = e.seconds / longest * plot_h;
        cairo_set_source_rgb(cr, 0.85, 0.45, 0.15);
        cairo_rectangle(cr, x + 2, h - bottom - bar, slot - 4, bar);
        cairo_fill(cr);
        if (e.number % 5 == 0 || e.number == 1) {
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            text(cr, x + 2, h - bottom + 16, 11, std::to_string(e.number));
        }
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, left, h - 12, 12, "level");
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(chart, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(chart);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: levelsheet DESCLIST.txt RENDERS LEVELS.png DIFFICULTY.png "
                     "NAME.controls...\n");
        return 2;
    }
    const std::vector<level_entry> entries = read_entries(argc, argv);
    if (!write_sheet(entries, argv[3]) || !write_chart(entries, argv[4])) {
        std::fprintf(stderr, "levelsheet: cannot write %s or %s\n", argv[3], argv[4]);
        return 1;
    }
    return 0;
}
