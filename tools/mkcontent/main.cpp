// mkcontent: draws the game's pictures and fonts and writes them as the
// files the game reads.
//   mkcontent OUTDIR CONTACT.png
//   mkcontent --icons DIR WINDOW_ICON.cpp   the desktop and window icons

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/fatal.h"
#include "bike.h"
#include "bike_view.h"
#include "contact.h"
#include "graphics_set.h"
#include "icon.h"
#include "menu_set.h"
#include "quantize.h"

namespace {

rgba_image shown(palette_group& g, const std::string& name) {
    return g.preview(g.picture(name));
}

void bike_previews(palette_group& g, const std::string& prefix, const std::string& dir) {
    bike_picture_set set =
        make_picture_set(shown(g, prefix + "bike.pcx"), shown(g, prefix + "body.pcx"),
                         shown(g, prefix + "thigh.pcx"), shown(g, prefix + "leg.pcx"),
                         shown(g, prefix + "wheel.pcx"), shown(g, prefix + "susp1.pcx"),
                         shown(g, prefix + "susp2.pcx"), shown(g, prefix + "forarm.pcx"),
                         shown(g, prefix + "up_arm.pcx"), shown(g, prefix + "head.pcx"));
    struct item {
        double angle;
        int dir;
        double turn_progress;
    } items[] = {{0, 0, 1},   {0, 1, 1},   {0.5, 0, 1}, {-0.4, 1, 1},
                 {0, 0, 0.3}, {0, 0, 0.5}, {0, 1, 0.8}};
    // In the game's own scale, each pose in a cell, enlarged three times.
    rgba_image small(130 * 7, 130);
    for (rgba& p : small.px)
        p = rgba{170, 200, 230, 255};
    for (int i = 0; i < 7; i++) {
        bike_pose pose = rest_pose({1.35 + i * 130 / 48.0, 1.25}, items[i].angle, items[i].dir);
        pose.turn_progress = items[i].turn_progress;
        draw_bike_preview(small, {0, 0}, 48, pose, set, nullptr);
    }
    write_png(dir + "/assembled_" + prefix + "_game.png", enlarge(small, 2));
    // Large, to look at the drawing itself.
    for (int i = 0; i < 2; i++) {
        rgba_image big(640, 560);
        for (rgba& p : big.px)
            p = rgba{170, 200, 230, 255};
        bike_pose pose = rest_pose({1.65, 1.25}, items[i].angle, items[i].dir);
        draw_bike_preview(big, {0, 0}, 192, pose, set, nullptr);
        write_png(dir + "/assembled_" + prefix + "_big" + std::to_string(i) + ".png", big);
    }
}

[[noreturn]] void tool_sink(const fatal_message& m) {
    std::fprintf(stderr, "mkcontent: %s", m.text);
    for (const char* detail : m.detail) {
        if (detail) {
            std::fprintf(stderr, " %s", detail);
        }
    }
    std::fprintf(stderr, "\n");
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc == 4 && std::string(argv[1]) == "--icons") {
        write_icons(argv[2], argv[3]);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkcontent OUTDIR CONTACT.png\n");
        return 2;
    }
    set_fatal_sink(tool_sink);
    // One thread: the quantiser then gives the same palette on every run.
    setenv("OMP_NUM_THREADS", "1", 1);
    std::string out = argv[1];
    namespace fs = std::filesystem;
    fs::create_directories(out + "/preview");
    contact_sheet sheet;
    for (const set_theme& theme : {meadow_theme(), desert_theme(), winter_theme()}) {
        graphics_set set;
        build_graphics_set(set, theme);
        std::string dir = out + "/lgr/" + theme.name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        write_graphics_set(set, dir);
        std::vector<sheet_entry> entries;
        for (group_picture& p : set.group.pictures()) {
            entries.push_back({p.name, set.group.preview(p)});
        }
        sheet.section("Graphics set " + theme.name, std::move(entries));
        if (theme.kind == set_kind::meadow) {
            bike_previews(set.group, "q1", out + "/preview");
            bike_previews(set.group, "q2", out + "/preview");
        }
    }
    // The archive's members drawn here; the levels, their titles (desclist.txt)
    // and the demos are added by the level step of the content build.
    fs::remove_all(out + "/res");
    fs::create_directories(out + "/res");
    build_menu(out + "/res", out + "/preview", sheet);
    fs::create_directories(fs::path(argv[2]).parent_path());
    sheet.write(argv[2]);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "mkcontent: %s\n", e.what());
    return 1;
}
