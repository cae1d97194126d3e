// levtool info: a summary of a level file.

#include <cstdio>
#include <memory>

#include "commands.h"
#include "level/level.h"
#include "level/level_json.h"

namespace {

// Reads a level, tallies its polygons, objects and pictures in one pass each, and prints the
// totals together with the level's own fields. The best times come last, and are printed only when
// the file really carries them; otherwise a single line says that none are stored. Nothing is
// written back to the level file.
void print_toplist(const char* title, const top_ten& table, bool two_names) {
    std::printf("best times, %s: %d\n", title, table.count);
    for (int i = 0; i < table.count; i++) {
        // Times are in hundredths of a second, 6000 to the minute: 7384 gives 1 minute, 73 % 60 =
        // 13 seconds and 84 hundredths, printed as 1:13.84.
        const int t = table.time[i];
        std::printf("  %2d. %d:%02d.%02d  %s", i + 1, t / 6000, t / 100 % 60, t % 100,
                    table.name1[i]);
        if (two_names) {
            std::printf(" + %s", table.name2[i]);
        }
        std::printf("\n");
    }
}

}  // namespace

int levtool_info(int argc, char** argv) {
    if (argc != 1) {
        return levtool_usage_error("info takes one level file");
    }
    if (!levtool_readable(argv[0])) {
        return 1;
    }
    std::unique_ptr<level> level(level::read_path(argv[0]));
    int polygons = 0, grass = 0, vertices = 0;
    for (const polygon* p : level->polygons) {
        if (p) {
            polygons++;
            grass += p->grass ? 1 : 0;
            vertices += p->vertex_count;
        }
    }
    // The object type is itself the index into by_type, so slot 0 stays unused and the range test
    // below keeps a type outside 1 to 4 from writing past the array.
    int objects = 0, by_type[5] = {}, gravity_food = 0, other_type = 0;
    for (const level_object* k : level->objects) {
        if (!k) {
            continue;
        }
        objects++;
        if (k->type >= 1 && k->type <= 4) {
            by_type[k->type]++;
        } else {
            other_type++;
        }
        gravity_food += k->type == OBJECT_FOOD && k->gravity != 0 ? 1 : 0;
    }
    int pictures = 0, textured = 0;
    for (const level_picture* s : level->pictures) {
        if (s) {
            pictures++;
            // An empty picture name marks the entry as a texture with a mask; the plain count is
            // later derived as pictures minus textured.
            textured += s->picture[0] ? 0 : 1;
        }
    }
    std::printf("file: %s\n", argv[0]);
    std::printf("name: %s\n", latin1_to_utf8(level->level_name).c_str());
    std::printf("graphics set: %s\n", level->graphics_set_name);
    std::printf("textures: ground %s, sky %s\n", level->ground_name, level->sky_name);
    std::printf("polygons: %d (%d grass), vertices: %d\n", polygons, grass, vertices);
    std::printf("objects: %d (exit %d, food %d of which %d with gravity, killer %d, start %d",
                objects, by_type[OBJECT_EXIT], by_type[OBJECT_FOOD], gravity_food,
                by_type[OBJECT_KILLER], by_type[OBJECT_START]);
    if (other_type) {
        std::printf(", unknown type %d", other_type);
    }
    std::printf(")\n");
    std::printf("pictures: %d (%d plain, %d texture with mask)\n", pictures, pictures - textured,
                textured);
    std::printf("topology errors: %s\n", level->topology_errors ? "yes" : "no");
    std::printf("locked: %s\n", level->locked ? "yes" : "no");
    std::printf("level id: %d\n", level->level_id);
    // The test needs the offset that reading the level left in best_times_offset, so it comes
    // after read_path.
    if (!file_has_best_times_trailer(argv[0], level->best_times_offset)) {
        std::printf("best times: none stored\n");
        return 0;
    }
    print_toplist("single player", level->best_times_tables.single, false);
    print_toplist("two players", level->best_times_tables.multi, true);
    return 0;
}
