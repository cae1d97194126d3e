// bench_torv: the figures that need no window. See scripts/bench.

#include "common/figures.h"

void add_physics_figures();

int main(int argc, char** argv) {
    add_frame_copy_figure();
    add_physics_figures();
    return run_figures(argc, argv);
}
