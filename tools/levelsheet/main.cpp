// levelsheet: the internal levels at a glance.
//   levelsheet DESCLIST.txt RENDERS LEVELS.png DIFFICULTY.png TIGHTNESS.txt
//              NAME.controls...
// RENDERS holds levelNN.png (levtool render) for level NN; the controls are
// the levels' stored solutions in level order, TIGHTNESS.txt their measured
// tightness (tools/solver/tightness.h). LEVELS.png shows every level with
// its number, title, solution time and difficulty score; DIFFICULTY.png
// charts the scores beside the times.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tightness.h"

namespace {

constexpr int COLUMNS = 5;
constexpr int CELL_W = 420;
constexpr int CELL_H = 190;
// The remaining 40 pixels of the cell's height take the caption under the picture.
constexpr int PICTURE_H = 150;
constexpr int MARGIN = 12;

// Entries are numbered from 1 in argument order, and both drawings place a level by this number
// rather than by its index.
struct level_entry {
    int number = 0;
    std::string title;
    double seconds = 0;  // the stored solution's finish time
    double score = -1;   // the difficulty score, -1 when not measured
    int finished = 0;    // of the disturbed runs
    std::string render;
};

// The first argv index after the five fixed arguments; everything from here on is a controls file.
constexpr int FIRST_CONTROLS = 6;

// Maps a level's name to its measurement. Lines that do not parse are skipped, a repeated name
// keeps its last line, and an unreadable file gives an empty map, so that every level counts as
// not measured.
std::map<std::string, tightness_entry> read_tightness(const char* path) {
    std::ifstream in(path);
    std::map<std::string, tightness_entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        tightness_entry e;
        if (parse_tightness_entry(line, e)) {
            entries[e.name] = e;
        }
    }
    return entries;
}

// The key into the tightness map: "a/b/lev01.controls" gives "lev01". The cut is at the first dot
// of the file name, so a name with further dots loses all of them.
std::string level_name(const std::string& controls) {
    const std::size_t slash = controls.find_last_of('/');
    const std::string file = slash == std::string::npos ? controls : controls.substr(slash + 1);
    return file.substr(0, file.find('.'));
}

// Takes the first result line, whose number is in hundredths of a second: "# result: finished
// 1234" gives 12.34. Without such a line the time is 0.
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

// Titles are paired with levels purely by position, one line per controls file, so both must be in
// the same order. If the titles run out, the remaining ones stay empty.
std::vector<level_entry> read_entries(int argc, char** argv) {
    std::ifstream titles(argv[1]);
    const std::map<std::string, tightness_entry> tightness = read_tightness(argv[5]);
    std::vector<level_entry> entries;
    for (int i = FIRST_CONTROLS; i < argc; i++) {
        level_entry e;
        e.number = i - FIRST_CONTROLS + 1;
        std::getline(titles, e.title);
        e.seconds = finish_seconds(argv[i]);
        const auto measured = tightness.find(level_name(argv[i]));
        if (measured != tightness.end()) {
            e.score = measured->second.score;
            e.finished = measured->second.finished;
        }
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.png", e.number);
        e.render = std::string(argv[2]) + name;
        entries.push_back(e);
    }
    return entries;
}

// x and y give the left end of the baseline, not the top corner. The colour is whatever source the
// caller set last.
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
    // Cairo reports a failed load through the surface's status instead of a null pointer, and even
    // that surface has to be destroyed.
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_set_source_rgb(cr, 0.5, 0.2, 0.2);
        text(cr, x + 10, y + 40, 14, "no picture");
        cairo_surface_destroy(picture);
        return;
    }
    const double w = cairo_image_surface_get_width(picture);
    const double h = cairo_image_surface_get_height(picture);
    // The smaller factor fits both limits, 396 by 150: an 800 by 600 picture gets min(0.495, 0.25)
    // = 0.25 and is drawn 200 by 150.
    const double scale = std::min((CELL_W - 2.0 * MARGIN) / w, PICTURE_H / h);
    cairo_save(cr);
    // Pictures that are limited by their width are shifted down, so that all of them stand on the
    // same line just above the caption.
    cairo_translate(cr, x + MARGIN, y + (PICTURE_H - h * scale));
    cairo_scale(cr, scale, scale);
    // The source is set after the scaling because cairo fixes a pattern to the coordinates in
    // force at that moment. The filter belongs to this pattern and so has to follow it.
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
}

// Minutes and seconds with two decimals; the width of 5 pads the seconds, so 75.5 gives "1:15.50"
// and 5 gives "0:05.00".
std::string time_text(double seconds) {
    char s[32];
    std::snprintf(s, sizeof s, "%d:%05.2f", static_cast<int>(seconds) / 60,
                  std::fmod(seconds, 60.0));
    return s;
}

// Green for a forgiving level, through yellow, to red for a tight one.
void set_score_colour(cairo_t* cr, double score) {
    // Up to t = 0.5 red rises from 0.2 to 0.95 at constant green; beyond it green falls from 0.75
    // to 0.2. Both halves meet at 0.95 and 0.75, so there is no jump. A score of 7.5 gives red
    // 0.95 and green 0.475.
    const double t = std::clamp(score / 10.0, 0.0, 1.0);
    cairo_set_source_rgb(cr, t < 0.5 ? 0.2 + 1.5 * t : 0.95,
                         t < 0.5 ? 0.75 : 0.75 - 1.1 * (t - 0.5), 0.2);
}

std::string score_text(const level_entry& e) {
    if (e.score < 0) {
        return "not measured";
    }
    char s[32];
    std::snprintf(s, sizeof s, "%.1f", e.score);
    return s;
}

bool write_sheet(const std::vector<level_entry>& entries, const char* path) {
    // Rounded up, so that 11 levels take 3 rows; the sheet is 40 pixels higher than the cells to
    // hold the heading.
    const int rows = (static_cast<int>(entries.size()) + COLUMNS - 1) / COLUMNS;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, COLUMNS * CELL_W, rows * CELL_H + 40);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.17, 0.18, 0.21);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    text(cr, MARGIN, 28, 20, "The internal levels", true);
    cairo_set_source_rgb(cr, 0.75, 0.8, 0.85);
    text(cr, 260, 28, 13,
         "finish time of the stored solution, difficulty 0 (forgiving) .. 10 (tight)");
    for (const level_entry& e : entries) {
        // The integer division and remainder come before the multiplication: level 7 is in column
        // 1, row 1, thus at x = 420, y = 40 + 190 = 230.
        const double x = (e.number - 1) % COLUMNS * CELL_W;
        const double y = 40 + (e.number - 1) / COLUMNS * CELL_H;
        draw_picture(cr, e.render, x, y);
        cairo_set_source_rgb(cr, 1, 1, 1);
        text(cr, x + MARGIN, y + PICTURE_H + 22, 14, std::to_string(e.number) + ". " + e.title,
             true);
        cairo_set_source_rgb(cr, 0.75, 0.8, 0.85);
        text(cr, x + CELL_W - 130, y + PICTURE_H + 22, 13, time_text(e.seconds));
        set_score_colour(cr, e.score);
        cairo_rectangle(cr, x + CELL_W - 62, y + PICTURE_H + 8, 44, 19);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, x + CELL_W - 56, y + PICTURE_H + 22, 13, score_text(e), true);
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(sheet, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}

// The difficulty score of every level as bars (left scale, 0..10), the
// finish time as dots joined by a line (right scale, seconds).
bool write_chart(const std::vector<level_entry>& entries, const char* path) {
    const int w = 1200, h = 520, left = 60, right = 60, bottom = 50, top = 70;
    // Starting at 10 keeps the time scale above zero even when no level has a time, as it is
    // divided by below.
    double longest = 10;
    for (const level_entry& e : entries) {
        longest = std::max(longest, e.seconds);
    }
    // The scale ends on a whole step so that its top label is exact: 47 seconds gives steps of 10
    // up to 50, and 75 gives steps of 20 up to 80.
    const double unit = longest > 60 ? 20 : 10;
    longest = std::ceil(longest / unit) * unit;
    cairo_surface_t* chart = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(chart);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, left, 28, 18, "Difficulty of the levels, level by level", true);
    text(cr, left, 50, 12,
         "bars: difficulty score 0..10 from the share of 200 disturbed runs of the stored "
         "solution that still finish (left scale); dots: finish time in seconds (right scale)");
    const double plot_h = h - top - bottom;
    // Each level gets an equal share of the 1080 pixels between the margins; the minimum of 1
    // avoids a division by zero for an empty list.
    const double slot =
        (w - left - right) / static_cast<double>(std::max<std::size_t>(entries.size(), 1));
    const double base = h - bottom;
    cairo_set_line_width(cr, 1);
    for (int score = 0; score <= 10; score += 2) {
        const double y = base - score / 10.0 * plot_h;
        cairo_set_source_rgb(cr, 0.87, 0.87, 0.87);
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, w - right, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, 30, y + 4, 11, std::to_string(score));
    }
    for (double s = 0; s <= longest; s += unit) {
        cairo_set_source_rgb(cr, 0.2, 0.3, 0.6);
        text(cr, w - right + 8, base - s / longest * plot_h + 4, 11,
             std::to_string(static_cast<int>(s)) + " s");
    }
    for (const level_entry& e : entries) {
        const double x = left + (e.number - 1) * slot;
        if (e.score >= 0) {
            // A score of 0 still gets a bar of 0.1 / 10 * 400 = 4 pixels, which tells it from a
            // level that was not measured and has none.
            const double bar = std::max(e.score, 0.1) / 10.0 * plot_h;
            set_score_colour(cr, e.score);
            cairo_rectangle(cr, x + 2, base - bar, slot - 4, bar);
            cairo_fill(cr);
        }
        if (e.number % 5 == 0 || e.number == 1) {
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            text(cr, x + 2, base + 16, 11, std::to_string(e.number));
        }
    }
    cairo_set_source_rgb(cr, 0.2, 0.3, 0.6);
    cairo_set_line_width(cr, 1.5);
    for (const level_entry& e : entries) {
        // The half puts the point in the middle of the level's slot, above its bar. Level 1 begins
        // the path, so it has to come first in entries.
        const double x = left + (e.number - 0.5) * slot;
        const double y = base - e.seconds / longest * plot_h;
        if (e.number == 1) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_stroke(cr);
    for (const level_entry& e : entries) {
        // Filling empties the path, so each arc starts afresh and no line joins it to the previous
        // dot.
        cairo_arc(cr, left + (e.number - 0.5) * slot, base - e.seconds / longest * plot_h, 3, 0,
                  2 * 3.14159265358979);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, left, h - 12, 12, "level");
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(chart, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(chart);
    return ok;
}

}  // namespace

// Exits with 2 for missing arguments and 1 when a drawing cannot be written. If the sheet fails,
// the chart is not attempted, and the message names both.
int main(int argc, char** argv) {
    if (argc < FIRST_CONTROLS) {
        std::fprintf(stderr,
                     "usage: levelsheet DESCLIST.txt RENDERS LEVELS.png DIFFICULTY.png "
                     "TIGHTNESS.txt NAME.controls...\n");
        return 2;
    }
    const std::vector<level_entry> entries = read_entries(argc, argv);
    if (!write_sheet(entries, argv[3]) || !write_chart(entries, argv[4])) {
        std::fprintf(stderr, "levelsheet: cannot write %s or %s\n", argv[3], argv[4]);
        return 1;
    }
    return 0;
}
