// bench_torv: the figures that need no window. See scripts/bench.
//
//   bench_torv [benchmark flags]          runs the figures
//   bench_torv --write-maximal-level=FILE writes the generated maximal level
//                                         as a level file (for playing it)

#include <cstring>
#include <string>

#include "common/figures.h"
#include "common/game.h"
#include "common/maximal_level.h"
#include "level/level.h"
#include "play/level_loading.h"

void add_physics_figures();
void add_view_figures();
void add_image_figures();
void add_menu_figures();
void add_topology_figures();
void add_sound_figures();

namespace {

constexpr const char* WRITE_LEVEL = "--write-maximal-level=";

int write_maximal_level(const std::string& path) {
    enter_game();
    char set[] = "DEFAULT";
    load_graphics_set(bench_level(), set);
    level* level = make_maximal_level(*bench_level().graphics());
    level->save_path(path);
    delete level;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], WRITE_LEVEL, std::strlen(WRITE_LEVEL)) == 0) {
        return write_maximal_level(argv[1] + std::strlen(WRITE_LEVEL));
    }
    add_frame_copy_figure();
    add_physics_figures();
    add_view_figures();
    add_image_figures();
    add_menu_figures();
    add_topology_figures();
    add_sound_figures();
    return run_figures(argc, argv);
}
