/*
 * Turns the text of a level source into a level_source, one line at a time. read_level_source
 * splits a line into words, opens and closes polygons itself, and hands other lines to
 * path_command while a polygon is open and to top_command otherwise. A line_reader carries the
 * current words and line number through these calls, so that a message can name its place. Curves
 * are flattened into straight edges here, since an outline holds only points, and many path
 * commands continue from the last point added, so their order shapes the result. A problem in the
 * text ends the program through source_error, so the helpers return no failure.
 */
#include "source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/portable_math.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Spacing of the points that curves are made of, in level units.
constexpr double CURVE_STEP = 0.6;

// The line being read. words[0] is the command and its values start at index 1; several messages
// quote words[0], so the checks here need a line with at least one word.
struct line_reader {
    std::string file;
    int number = 0;
    std::vector<std::string> words;

    [[noreturn]] void fail(const std::string& text) const { source_error(file, number, text); }

    // The bounds count the command word too, while the message counts only the values:
    // expect_count(3, 4) reports "takes 2 to 3 values".
    void expect_count(std::size_t least, std::size_t most) const {
        if (words.size() < least || words.size() > most) {
            fail("\"" + words[0] + "\" takes " + std::to_string(least - 1) +
                 (most > least ? " to " + std::to_string(most - 1) : std::string()) + " values");
        }
    }

    double number_at(std::size_t i) const {
        if (i >= words.size()) {
            fail("a number is missing after \"" + words[0] + "\"");
        }
        char* end = nullptr;
        const double v = std::strtod(words[i].c_str(), &end);
        // The whole word must be used up, so "1.5x" fails, as does an empty quoted word. strtod
        // also accepts "inf" and "nan", which the finite check turns away before they can reach
        // the geometry.
        if (end == words[i].c_str() || *end || !std::isfinite(v)) {
            fail("\"" + words[i] + "\" is not a number");
        }
        return v;
    }

    int integer_at(std::size_t i) const {
        const double v = number_at(i);
        // "3.0" passes and "2.5" does not. The limit of a million keeps the cast below within the
        // range of int.
        if (v != std::floor(v) || std::fabs(v) > 1e6) {
            fail("\"" + words[i] + "\" is not a whole number");
        }
        return static_cast<int>(v);
    }

    // Takes words i and i + 1. Braced initialisers are evaluated from left to right, so a bad x is
    // reported before a bad y.
    point point_at(std::size_t i) const { return {number_at(i), number_at(i + 1)}; }
};

// Splits a line into words; "quoted text" is one word; # starts a comment.
std::vector<std::string> split_words(const std::string& text, const line_reader& r) {
    // The reader serves only for its file and line number in a message; its words still belong to
    // the previous line while this runs.
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Reached only outside quotes, so title "Hill # 3" # easy gives the two words title and
        // Hill # 3.
        if (c == '#') {
            break;
        }
        // The carriage return counts as a blank so that files with Windows line ends do not leave
        // one stuck to the last word.
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
            continue;
        }
        std::string word;
        if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                r.fail("a quoted text is not closed");
            }
            word = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // A # ends the word even without a blank before it, and the outer loop then stops at
            // it: 4#top gives 4. A quote inside such a word is kept as an ordinary character.
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' &&
                   text[i] != '#') {
                word += text[i++];
            }
        }
        words.push_back(word);
    }
    return words;
}

// Rounds up, so the average spacing does not exceed CURVE_STEP: a length of 4 gives 4 / 0.6 =
// 6.67, so 7 steps. The minimum keeps short curves from collapsing into a single edge.
int steps_for(double length, int least) {
    return std::max(least, static_cast<int>(std::ceil(length / CURVE_STEP)));
}

// Skips a point that coincides with the one before it, which would make an edge of no length. This
// also lets an arc start exactly where the path already is. Only the previous point is compared; a
// repeated first point is dealt with at "end".
void add_point(outline& o, point p) {
    if (!o.points.empty()) {
        const point& last = o.points.back();
        if (std::fabs(last.x - p.x) < 1e-7 && std::fabs(last.y - p.y) < 1e-7) {
            return;
        }
    }
    o.points.push_back(p);
}

double distance(point a, point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The four weights add up to 1. At t = 1 only wb is left, so the curve ends on b itself.
point cubic_bezier(point a, point c1, point c2, point b, double t) {
    const double u = 1 - t;
    const double wa = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, wb = t * t * t;
    return {wa * a.x + w1 * c1.x + w2 * c2.x + wb * b.x,
            wa * a.y + w1 * c1.y + w2 * c2.y + wb * b.y};
}

// A centripetal Catmull-Rom spline through the points (the first is where
// the path already is, so it is not repeated). Centripetal knots keep the
// curve from looping or overshooting between points set close together,
// which matters where ground must not cross itself.
std::vector<point> smooth_curve(const std::vector<point>& through) {
    // Needs at least two points. A segment's shape depends on a neighbour on either side, so the
    // first and last points get an invented one, mirrored through them: 0 followed by 3 puts -3 in
    // front.
    std::vector<point> p;
    p.push_back({2 * through[0].x - through[1].x, 2 * through[0].y - through[1].y});
    p.insert(p.end(), through.begin(), through.end());
    const point& last = through.back();
    const point& before = through[through.size() - 2];
    p.push_back({2 * last.x - before.x, 2 * last.y - before.y});

    std::vector<point> out;
    for (std::size_t i = 1; i + 2 < p.size(); i++) {
        const point p0 = p[i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2];
        // Knots advance by the square root of the distance: gaps of 4, 1 and 4 give knots 0, 2, 3
        // and 5. The tiny minimum keeps neighbouring knots apart when points coincide, as mix
        // divides by their difference.
        const double t1 = std::sqrt(std::max(distance(p0, p1), 1e-9));
        const double t2 = t1 + std::sqrt(std::max(distance(p1, p2), 1e-9));
        const double t3 = t2 + std::sqrt(std::max(distance(p2, p3), 1e-9));
        // The line that passes a at ta and b at tb. Outside that range it extrapolates, which the
        // a1 and a3 steps below rely on, since t runs from t1 to t2.
        const auto mix = [](point a, point b, double ta, double tb, double t) {
            const double wa = (tb - t) / (tb - ta), wb = (t - ta) / (tb - ta);
            return point{wa * a.x + wb * b.x, wa * a.y + wb * b.y};
        };
        // Starting at k = 1 leaves out p1, which the segment before has already put out or where
        // the path already stands; k = n lands on p2.
        const int n = steps_for(distance(p1, p2), 2);
        for (int k = 1; k <= n; k++) {
            const double t = t1 + (t2 - t1) * k / n;
            const point a1 = mix(p0, p1, 0, t1, t), a2 = mix(p1, p2, t1, t2, t);
            const point a3 = mix(p2, p3, t2, t3, t);
            const point b1 = mix(a1, a2, 0, t2, t), b2 = mix(a2, a3, t1, t3, t);
            out.push_back(mix(b1, b2, t1, t2, t));
        }
    }
    return out;
}

// The reference points into the outline's vector and may dangle once a point is added, so callers
// that add points take a copy.
const point& last_point(const outline& o, const line_reader& r) {
    if (o.points.empty()) {
        r.fail("\"" + r.words[0] + "\" needs a point before it (start with \"at\")");
    }
    return o.points.back();
}

// One path command inside polygon ... end.
void path_command(outline& o, const line_reader& r) {
    const std::string& w = r.words[0];
    if (w == "at" || w == "to") {
        r.expect_count(3, 3);
        add_point(o, r.point_at(1));
    } else if (w == "by") {
        r.expect_count(3, 3);
        const point p = last_point(o, r);
        add_point(o, {p.x + r.number_at(1), p.y + r.number_at(2)});
    } else if (w == "ease") {
        // A smooth S-shaped slope to the point: level at both ends.
        r.expect_count(3, 4);
        const point a = last_point(o, r);
        const point b = r.point_at(1);
        // Height counts double because the slope is steepest in its middle: 3 across and 2 up
        // gives max(3, 4) = 4, so 7 steps. Halfway along, the cosine is 0 and the path is at half
        // the height.
        const int n = r.words.size() > 3
                          ? r.integer_at(3)
                          : steps_for(std::max(std::fabs(b.x - a.x), 2 * std::fabs(b.y - a.y)), 4);
        for (int i = 1; i <= n; i++) {
            const double t = static_cast<double>(i) / n;
            add_point(o,
                      {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * (1 - portable_cos(PI * t)) / 2});
        }
    } else if (w == "arc") {
        // Points on a circle from angle A0 to A1 (degrees, counter-clockwise
        // when A1 > A0), both ends included.
        r.expect_count(6, 7);
        const point c = r.point_at(1);
        const double radius = r.number_at(3);
        const double a0 = r.number_at(4) * PI / 180, a1 = r.number_at(5) * PI / 180;
        if (radius <= 0) {
            r.fail("the radius must be positive");
        }
        // The arc's length is its angle in radians times the radius: a quarter circle of radius 1
        // is 1.57 long, giving 3 steps and 4 points. No earlier point is needed, so an arc can
        // begin a polygon.
        const int n =
            r.words.size() > 6 ? r.integer_at(6) : steps_for(std::fabs(a1 - a0) * radius, 2);
        for (int i = 0; i <= n; i++) {
            const double a = a0 + (a1 - a0) * i / n;
            add_point(o, {c.x + radius * portable_cos(a), c.y + radius * portable_sin(a)});
        }
    } else if (w == "bumps") {
        // N humps of height H from the last point to x = X at the same height.
        r.expect_count(4, 4);
        const point a = last_point(o, r);
        const double x = r.number_at(1), h = r.number_at(2);
        const int count = r.integer_at(3);
        if (count < 1) {
            r.fail("at least one bump");
        }
        // Steps are chosen per bump and then multiplied, so the bumps share one shape and the low
        // points between them are hit exactly. Over 9 units, 3 bumps of height 1 give 3 + 2 = 5,
        // so 9 steps each and 27 points. A negative height makes dips.
        const int per_bump = steps_for(std::fabs(x - a.x) / count + 2 * std::fabs(h), 6);
        const int n = per_bump * count;
        for (int i = 1; i <= n; i++) {
            const double t = static_cast<double>(i) / n;
            add_point(o,
                      {a.x + (x - a.x) * t, a.y + h * (1 - portable_cos(2 * PI * count * t)) / 2});
        }
    } else if (w == "curve") {
        // A smooth curve from the last point through the given points.
        if (r.words.size() < 3 || r.words.size() % 2 == 0) {
            r.fail("\"curve\" takes pairs of numbers: X1 Y1 [X2 Y2 ...]");
        }
        // The path's own end is put in front, so smooth_curve gets at least two points even when a
        // single pair is given.
        std::vector<point> through = {last_point(o, r)};
        for (std::size_t i = 1; i < r.words.size(); i += 2) {
            through.push_back(r.point_at(i));
        }
        for (const point& p : smooth_curve(through)) {
            add_point(o, p);
        }
    } else if (w == "bezier") {
        // A cubic Bezier curve from the last point to (X, Y), pulled towards
        // the two control points.
        r.expect_count(7, 8);
        const point a = last_point(o, r);
        const point c1 = r.point_at(1), c2 = r.point_at(3), b = r.point_at(5);
        // The path over the control points is never shorter than the curve, so this estimate errs
        // towards more points.
        const double length = distance(a, c1) + distance(c1, c2) + distance(c2, b);
        const int n = r.words.size() > 7 ? r.integer_at(7) : steps_for(length, 4);
        for (int i = 1; i <= n; i++) {
            add_point(o, cubic_bezier(a, c1, c2, b, static_cast<double>(i) / n));
        }
    } else if (w == "circle") {
        r.expect_count(4, 5);
        if (!o.points.empty()) {
            r.fail("a circle is a whole polygon");
        }
        const point c = r.point_at(1);
        const double radius = r.number_at(3);
        const int n = r.words.size() > 4 ? r.integer_at(4) : steps_for(2 * PI * radius, 8);
        // Stops before the full turn, because the outline closes itself and the last point would
        // repeat the first.
        for (int i = 0; i < n; i++) {
            const double a = 2 * PI * i / n;
            add_point(o, {c.x + radius * portable_cos(a), c.y + radius * portable_sin(a)});
        }
    } else if (w == "rect") {
        r.expect_count(5, 5);
        if (!o.points.empty()) {
            r.fail("a rect is a whole polygon");
        }
        const point a = r.point_at(1), b = r.point_at(3);
        add_point(o, a);
        add_point(o, {b.x, a.y});
        add_point(o, b);
        add_point(o, {a.x, b.y});
    } else {
        r.fail("unknown path command \"" + w + "\"");
    }
}

// Options come in name and value pairs from word number from onwards, in either order; a repeated
// one replaces the earlier. Those not given keep the defaults that mean the graphics set's own
// value.
void read_clip_and_distance(picture_source& p, const line_reader& r, std::size_t from) {
    for (std::size_t i = from; i < r.words.size(); i += 2) {
        if (i + 1 >= r.words.size()) {
            r.fail("\"" + r.words[i] + "\" needs a value");
        }
        if (r.words[i] == "dist") {
            p.distance = r.integer_at(i + 1);
            if (p.distance < 1 || p.distance > 999) {
                r.fail("a distance is 1..999");
            }
        } else if (r.words[i] == "clip") {
            const std::string& c = r.words[i + 1];
            if (c != "U" && c != "G" && c != "S") {
                r.fail("clip is U, G or S");
            }
            p.clipping = c[0];
        } else {
            r.fail("unknown picture option \"" + r.words[i] + "\"");
        }
    }
}

// "@Y" for a picture's height: it drops from Y onto the ground below.
bool drop_mark(line_reader& r, std::size_t i) {
    // The mark is removed from the word itself, so this must run before point_at, which would
    // reject "@4" as a number. A lone "@" is left in place and fails there.
    if (i < r.words.size() && r.words[i].size() > 1 && r.words[i][0] == '@') {
        r.words[i].erase(0, 1);
        return true;
    }
    return false;
}

// The food pictures of a graphics set: anim 0..3 (and 8) ordinary fruit,
// 4..7 the gravity foods with an arrow up, down, left and right. A food
// must look like what it does.
constexpr int FIRST_GRAVITY_ANIM = 4;
// The position here plus FIRST_GRAVITY_ANIM is the anim number, so "left" at index 2 is anim 6.
const char* const GRAVITY_ANIM_ORDER[] = {"up", "down", "left", "right"};

void check_food_picture(object_source& o, bool anim_given, const line_reader& r) {
    // Stays -1 for food that does not change gravity.
    int shows = -1;
    for (int i = 0; i < 4; i++) {
        if (o.gravity == GRAVITY_ANIM_ORDER[i]) {
            shows = FIRST_GRAVITY_ANIM + i;
        }
    }
    const bool gravity_picture = o.anim >= FIRST_GRAVITY_ANIM && o.anim < FIRST_GRAVITY_ANIM + 4;
    if (shows < 0 && gravity_picture) {
        r.fail("anim 4..7 are the gravity foods' pictures; ordinary food has 0..3 or 8");
    }
    // With no anim in the source the matching picture is filled in: "food 3 4 left" gets anim 6,
    // while "food 3 4 left anim 5" is an error.
    if (shows >= 0 && !anim_given) {
        o.anim = shows;
    } else if (shows >= 0 && o.anim != shows) {
        r.fail("a food turning gravity " + o.gravity + " shows it with anim " +
               std::to_string(shows));
    }
}

void object_command(level_source& level, const line_reader& r) {
    object_source o;
    o.type = r.words[0];
    o.gravity = "none";
    o.line = r.number;
    if (o.type == "food") {
        r.expect_count(3, 6);
        bool anim_given = false;
        // The gravity and the anim may come in either order, so they are checked against each
        // other only after the loop.
        for (std::size_t i = 3; i < r.words.size(); i++) {
            const std::string& w = r.words[i];
            if (w == "up" || w == "down" || w == "left" || w == "right") {
                o.gravity = w;
            } else if (w == "anim" && i + 1 < r.words.size()) {
                o.anim = r.integer_at(++i);
                anim_given = true;
                if (o.anim < 0 || o.anim > 8) {
                    r.fail("anim is 0..8");
                }
            } else {
                r.fail("food takes a gravity (up, down, left, right) and \"anim N\"");
            }
        }
        check_food_picture(o, anim_given, r);
    } else {
        r.expect_count(3, 3);
    }
    o.pos = r.point_at(1);
    level.objects.push_back(o);
}

void top_command(level_source& level, line_reader& r) {
    const std::string& w = r.words[0];
    if (w == "title" || w == "lgr" || w == "ground" || w == "sky") {
        // The chained conditional picks the field to assign to. A later line with the same command
        // replaces the earlier value.
        r.expect_count(2, 2);
        (w == "title"    ? level.title
         : w == "lgr"    ? level.lgr
         : w == "ground" ? level.ground
                         : level.sky) = r.words[1];
    } else if (w == "start" || w == "exit" || w == "killer" || w == "food") {
        object_command(level, r);
    } else if (w == "grass") {
        r.expect_count(3, 5);
        if (r.words.size() == 4) {
            r.fail("grass takes X1 X2 and optionally Y1 Y2");
        }
        // Without Y1 and Y2 the height range is wide enough to cover the whole level. The request
        // is only stored, so grass may be written before the polygons it lies on.
        grass_request g{r.number_at(1), r.number_at(2), -1e9, 1e9, r.number};
        if (r.words.size() == 5) {
            g.y1 = r.number_at(3);
            g.y2 = r.number_at(4);
        }
        if (g.x2 <= g.x1 || g.y2 <= g.y1) {
            r.fail("grass needs X1 < X2 (and Y1 < Y2)");
        }
        level.grass.push_back(g);
    } else if (w == "picture") {
        if (r.words.size() < 4) {
            r.fail("picture takes NAME X Y [dist D] [clip C]");
        }
        picture_source p;
        p.picture = r.words[1];
        // Word 3 is Y here; in a texture line the mask's name moves it to word 4.
        p.drop = drop_mark(r, 3);
        p.pos = r.point_at(2);
        p.line = r.number;
        read_clip_and_distance(p, r, 4);
        level.pictures.push_back(p);
    } else if (w == "texture") {
        if (r.words.size() < 5) {
            r.fail("texture takes TEXTURE MASK X Y [dist D] [clip C]");
        }
        picture_source p;
        p.texture = r.words[1];
        p.mask = r.words[2];
        p.drop = drop_mark(r, 4);
        p.pos = r.point_at(3);
        p.line = r.number;
        read_clip_and_distance(p, r, 5);
        level.pictures.push_back(p);
    } else {
        r.fail("unknown command \"" + w + "\"");
    }
}

}  // namespace

// std::exit does not unwind the stack, so the destructors of the callers' local objects do not
// run.
void source_error(const std::string& file, int line, const std::string& text) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, text.c_str());
    std::exit(1);
}

level_source read_level_source(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "levgen: cannot open %s\n", path.c_str());
        std::exit(1);
    }
    level_source level;
    level.file = path;
    line_reader r;
    r.file = path;
    // Points at the last element of level.outlines. It stays valid because that vector grows only
    // when a polygon starts, which is refused while another is open.
    outline* open = nullptr;
    std::string text;
    while (std::getline(in, text)) {
        // Counted before splitting and for blank lines too, so that an unclosed quote is reported
        // on its own line.
        r.number++;
        r.words = split_words(text, r);
        if (r.words.empty()) {
            continue;
        }
        const std::string& w = r.words[0];
        if (w == "polygon") {
            if (open) {
                r.fail("polygon inside a polygon (missing \"end\")");
            }
            r.expect_count(1, 3);
            outline o;
            o.line = r.number;
            // The word "grass" sets the flag wherever it stands; another word is taken as the
            // name.
            for (std::size_t i = 1; i < r.words.size(); i++) {
                if (r.words[i] == "grass") {
                    o.grass = true;
                } else {
                    o.name = r.words[i];
                }
            }
            level.outlines.push_back(o);
            open = &level.outlines.back();
        } else if (w == "end") {
            if (!open) {
                r.fail("\"end\" without \"polygon\"");
            }
            // The closing point may repeat the first.
            if (open->points.size() > 1) {
                const point& a = open->points.front();
                const point& b = open->points.back();
                if (std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7) {
                    open->points.pop_back();
                }
            }
            if (open->points.size() < 3) {
                r.fail("a polygon needs at least 3 points");
            }
            open = nullptr;
        } else if (open) {
            path_command(*open, r);
        } else {
            top_command(level, r);
        }
    }
    // Reported at the line where the polygon starts, since the reader's number has by now reached
    // the end of the file.
    if (open) {
        source_error(path, open->line, "polygon without \"end\"");
    }
    return level;
}
