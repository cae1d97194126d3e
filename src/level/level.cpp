#include "level/level.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "base/binary_io.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/scramble.h"
#include "level/internal_levels.h"
#include "level/level_file_format.h"

topol* Ptop = nullptr;

namespace {

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

void copy_name(char* field, int size, const char* text) {
    std::strncpy(field, text, size - 1);
    field[size - 1] = 0;
}

std::string external_name(const char* name) {
    return std::string("lev\\") + name;
}

// Reads one range-coded header value and returns its w.
double read_range_value(std::FILE* file, double belyeg, const range_code& range,
                        const char* outside_message) {
    double stored;
    if (!read_f64(file, &stored)) {
        hiba("Nem tudott olvasni lev file-bol!");
    }
    const double w = stored + belyeg;
    // Written so that NaN is outside too.
    if (!(w >= range.lower && w <= range.upper)) {
        hiba(outside_message);
    }
    return w;
}

int read_count(std::FILE* file, const char* short_message) {
    double stored;
    if (!read_f64(file, &stored)) {
        hiba(short_message);
    }
    return count_from_double(stored);
}

}  // namespace

topol::topol(empty_tag) {
    copy_name(level_name, LEVEL_NAME_SIZE, "Unnamed");
    copy_name(lgr_name, LEVEL_LGR_NAME_SIZE, "DEFAULT");
    copy_name(ground_name, TEXTURE_NAME_SIZE, "ground");
    copy_name(sky_name, TEXTURE_NAME_SIZE, "sky");
}

topol::topol() : topol(empty_tag{}) {
    const vekt2 box[4] = {{-24, -8}, {24, -8}, {24, 2}, {-24, 2}};
    polygons[0] = new gyuru(box, 4, 0);
    kerektomb[0] = new kerek(vekt2(-2, 0.5), KEREK_EXIT);
    kerektomb[1] = new kerek(vekt2(2, 0.5), KEREK_START);
}

// Delegating to the empty constructor makes the object complete before
// reading starts, so a fatal path that unwinds still runs the destructor.
topol::topol(const char* name) : topol(empty_tag{}) {
    read_lgrlist();
    const int internal = internal_level_number(name);
    if (internal > 0) {
        read_internal(internal, name);
        return;
    }
    file_handle file(open_file(external_name(name), "rb"));
    if (!file) {
        hiba("topol::topol-ban nem tudta nyitni file-t!: ", name);
    }
    read(file.get(), name, true);
}

topol* topol::read_path(const std::string& path) {
    std::unique_ptr<topol> level(new topol(empty_tag{}));
    file_handle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        hiba("topol::topol-ban nem tudta nyitni file-t!: ", path.c_str());
    }
    level->read(file.get(), path.c_str(), true);
    return level.release();
}

topol::~topol() {
    for (gyuru* polygon : polygons) {
        delete polygon;
    }
    for (kerek* object : kerektomb) {
        delete object;
    }
    for (sprite* picture : sprites) {
        delete picture;
    }
}

void topol::read(std::FILE* file, const char* name, bool external) {
    char magic[5];
    if (!read_bytes(file, magic, 5)) {
        hiba("Nem tudott olvasni txt file-bol!");
    }
    if (std::memcmp(magic, LEVEL_MAGIC, 3) != 0) {
        hiba("topol::topol( char* filenev )-ben nem stimmel eleje!");
    }
    unsigned char reserved[2];
    std::int32_t id;
    if (!read_bytes(file, reserved, 2) || !read_i32(file, &id)) {
        hiba("Nem tudott olvasni lev file-bol!");
    }
    level_id = id;
    double belyeg;
    if (!read_f64(file, &belyeg)) {
        hiba("Nem tudott olvasni lev file-bol double belyeget!");
    }
    read_range_value(file, belyeg, SARVAR_RANGE,
                     "topol::topol-ban sarvarertek kivul esik tartomanyon!");
    const double hiba_w = read_range_value(file, belyeg, HIBA_RANGE,
                                           "topol::topol-ban hibaertek kivul esik tartomanyon!");
    topology_errors = hiba_w > HIBA_RANGE.threshold ? 1 : 0;
    const double lezart_w = read_range_value(
        file, belyeg, LEZART_RANGE, "topol::topol-ban lezartertek kivul esik tartomanyon!");
    locked = lezart_w > LEZART_RANGE.threshold ? 1 : 0;

    if (!read_bytes(file, level_name, LEVEL_NAME_SIZE) ||
        !read_bytes(file, lgr_name, LEVEL_LGR_NAME_SIZE) ||
        !read_bytes(file, ground_name, TEXTURE_NAME_SIZE) ||
        !read_bytes(file, sky_name, TEXTURE_NAME_SIZE)) {
        hiba("Nem tudott olvasni lev file-bol!");
    }
    level_name[LEVEL_NAME_SIZE - 1] = 0;
    lgr_name[LEVEL_LGR_NAME_SIZE - 1] = 0;
    ground_name[TEXTURE_NAME_SIZE - 1] = 0;
    sky_name[TEXTURE_NAME_SIZE - 1] = 0;

    const int polygon_count =
        read_count(file, "topol::topol-ban nem tudta olvasni lebego gyuruszamot!");
    if (polygon_count > MAXGYURU) {
        hiba("topol::topol-ban gyuruszam > MAXGYURU!: ", name);
    }
    if (polygon_count <= 0) {
        hiba("topol::topol-ban gyuruszam <= 0!");
    }
    const int object_count =
        read_count(file, "topol::topol-ban nem tudta olvasni lebego kerekszamot!");
    if (object_count > MAXKEREK) {
        hiba("topol::topol-ban kerekszam > MAXKEREK!: ", name);
    }
    if (object_count <= 0) {
        hiba("topol::topol-ban kerekszam <= 0!");
    }
    for (int i = 0; i < polygon_count; i++) {
        polygons[i] = new gyuru(file);
    }
    for (int i = 0; i < object_count; i++) {
        kerektomb[i] = new kerek(file);
    }
    const int picture_count =
        read_count(file, "topol::topol-ban nem tudta olvasni lebego spriteszamot!");
    if (picture_count > MAXSPRITE) {
        hiba("topol::topol-ban kerekszam > MAXSPRITE!: ", name);
    }
    if (picture_count < 0) {
        hiba("topol::topol-ban spriteszam < 0!");
    }
    for (int i = 0; i < picture_count; i++) {
        sprites[i] = new sprite(file);
    }

    if (external) {
        besttimes_offset = static_cast<int>(std::ftell(file));
        read_besttimes_trailer(file);
    }

    const double difference = std::fabs(checksum() * BELYEG_SCALE - belyeg);
    if (!(difference <= BELYEG_TOLERANCE)) {
        hibamem("Corrupt .LEV file!: ", name);
    }
}

// A trailer that is cut short, has a wrong end marker or an impossible table
// is ignored as a whole: the level loads with empty best times, and the next
// savebesttimes writes a sound trailer at besttimes_offset.
void topol::read_besttimes_trailer(std::FILE* file) {
    std::memset(&besttimes, 0, sizeof besttimes);
    std::int32_t marker;
    if (!read_i32(file, &marker) || marker != BESTTIMES_START_MARKER) {
        return;
    }
    ::besttimes block;
    if (!read_bytes(file, &block, sizeof block)) {
        return;
    }
    scramble(&block, sizeof block, level_file_key);
    std::int32_t end_marker;
    if (!read_i32(file, &end_marker) || end_marker != BESTTIMES_END_MARKER) {
        return;
    }
    const bool single_sound = sanitize_toplist(block.single);
    const bool multi_sound = sanitize_toplist(block.multi);
    if (!single_sound || !multi_sound) {
        return;
    }
    besttimes = block;
}

double topol::checksum() const {
    double sum = 0.0;
    for (const gyuru* polygon : polygons) {
        if (!polygon) {
            continue;
        }
        for (int i = 0; i < polygon->pontszam; i++) {
            sum += polygon->points[i].x + polygon->points[i].y;
        }
    }
    for (const kerek* object : kerektomb) {
        if (!object) {
            continue;
        }
        const double stored_y = kerekekfejjellefel ? -object->pos.y : object->pos.y;
        sum += object->pos.x + stored_y + object->type;
    }
    for (const sprite* picture : sprites) {
        if (picture) {
            sum += picture->pos.x + picture->pos.y;
        }
    }
    return sum;
}

int topol::levegoben(const gyuru* polygon, const vekt2* point) const {
    if ((polygon == nullptr) == (point == nullptr)) {
        hiba("topol::levegoben-ben paramok nem stimmelnek!");
    }
    const vekt2 test_point = polygon ? polygon->points[0] : *point;
    const vekt2 far(27654.47537456558, 37850.5364775);
    int sum = 0;
    for (const gyuru* other : polygons) {
        if (other && !other->grass && other != polygon) {
            sum += other->crossings(test_point, far);
        }
    }
    return sum % 2;
}

namespace {

int play_order_key(const kerek* object) {
    switch (object->type) {
        case KEREK_KILLER:
            return 1;
        case KEREK_FOOD:
            return 2;
        case KEREK_EXIT:
            return 3;
        default:
            return 10;
    }
}

}  // namespace

int topol::killerekelore() {
    int n = 0;
    for (const kerek* object : kerektomb) {
        if (object) {
            n++;
        }
    }
    for (int i = 0; i < n; i++) {
        if (!kerektomb[i]) {
            hiba("topol::killerekelore-ben hezagos kerek tomb!");
        }
    }
    if (n < 2) {
        hiba("topol::killerekelore-ben szam < 2!");
    }
    for (int pass = 0; pass < n + 4; pass++) {
        for (int l = 0; l < n - 1; l++) {
            if (play_order_key(kerektomb[l + 1]) < play_order_key(kerektomb[l])) {
                kerek* kept = kerektomb[l];
                kerektomb[l] = kerektomb[l + 1];
                kerektomb[l + 1] = kept;
            }
        }
    }
    return n + 4;
}

kerek* topol::getptrkerek(int index) {
    if (index < 0 || index >= MAXKEREK) {
        hiba("topol::getptrkerek-ben index < 0 || index >= MAXKEREK!");
    }
    if (!kerektomb[index]) {
        hiba("topol::getptrkerek-ben !pker!");
    }
    return kerektomb[index];
}

void topol::flip_objects() {
    if (kerekekfejjellefel) {
        return;
    }
    for (kerek* object : kerektomb) {
        if (object) {
            object->pos.y = -object->pos.y;
        }
    }
    kerekekfejjellefel = 1;
}

void topol::unflip_objects() {
    if (!kerekekfejjellefel) {
        return;
    }
    for (kerek* object : kerektomb) {
        if (object) {
            object->pos.y = -object->pos.y;
        }
    }
    kerekekfejjellefel = 0;
}

int internal_level_number(const char* name) {
    if (std::strlen(name) != 12) {
        return 0;
    }
    if (!same_name(std::string_view(name, 5), "QWQUU") || !same_name(name + 8, ".lev")) {
        return 0;
    }
    int n = 0;
    for (int i = 5; i < 8; i++) {
        if (name[i] < '0' || name[i] > '9') {
            return 0;
        }
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= INTERNAL_LEVEL_COUNT ? n : 0;
}

bool level_exists(const char* name) {
    return internal_level_number(name) > 0 || file_exists(external_name(name));
}
