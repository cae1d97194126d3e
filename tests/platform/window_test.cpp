// The SDL backend in a real X window (Xvfb): pictures read back from the X
// server, input sent as real X events.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fatal_test.h"

namespace {

// Size of the virtual screen. It goes into the Xvfb command and into the byte offsets of the
// captures, so both must use these constants. It has room for the 1280 x 960 window and for the
// later 1500 x 1000 one.
constexpr int ROOT_W = 1600;
constexpr int ROOT_H = 1200;

// Runs the probe in the background and keeps in step with it through the READY lines in probe.txt,
// giving up with exit status 1 after about 10 seconds of waiting. Each capture is taken before the
// input that would change the picture: the n key releases the probe from its first wait_key, so
// back.rgb must come before it. After the resize the picture starts at (1500 - 1280) / 2 = 110 and
// (1000 - 960) / 2 = 20 inside the window. Escape comes last because it ends the probe's loop.
const char* driver_script = R"(
probe="$1"
# The display libraries keep some memory to the end; in sanitizer builds that
# is not the probe's leak.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$probe" > probe.txt 2> probe.err &
pid=$!
wait_for() {
  for i in $(seq 200); do grep -q "$1" probe.txt && return 0; sleep 0.05; done
  echo "timed out waiting for $1" >> driver.err; kill $pid; exit 1
}
wait_for '^READY back'
sleep 0.2
xdotool search --sync --name '^torv$' getwindowgeometry --shell > geometry.txt
. ./geometry.txt
import -window root -depth 8 rgb:back.rgb
xdotool mousemove $((X + 20)) $((Y + 20))
xdotool key n
wait_for '^READY blt'
sleep 0.2
import -window root -depth 8 rgb:blt.rgb
# A wider and taller window: the picture stays at 2x, centred between bars.
xdotool search --name '^torv$' windowsize --sync 1500 1000
sleep 0.3
import -window root -depth 8 rgb:resized.rgb
ox=$((X + 110)); oy=$((Y + 20))
xdotool mousemove $((ox + 100 * 2 + 1)) $((oy + 200 * 2 + 1)) click 1
xdotool mousemove $((ox + 639 * 2 + 1)) $((oy + 479 * 2 + 1)) click 3
sleep 0.5
xdotool mousemove $((X + 320 * s)) $((Y + 240 * s))
xdotool key a shift+a Up F1 Control_L KP_Subtract KP_Home parenleft Escape
wait $pid
echo "probe exit $?" >> probe.txt
)";

// The channels are int so that a failed comparison prints numbers, not characters.
struct rgb {
    int r, g, b;
    bool operator==(const rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A capture of the whole root window as raw bytes without a header: three per pixel, rows from the
// top. Check complete() before at(), which does no bounds check of its own.
class root_picture {
  public:
    explicit root_picture(const std::string& file) : bytes_(torv_test::read_file(file)) {}
    bool complete() const { return bytes_.size() == static_cast<std::size_t>(ROOT_W) * ROOT_H * 3; }
    rgb at(int x, int y) const {
        // Pixel (2, 1) starts at byte (1 * 1600 + 2) * 3 = 4806.
        std::size_t i = (static_cast<std::size_t>(y) * ROOT_W + x) * 3;
        // Through unsigned char, since a plain char may be signed and 255 would then read as -1.
        return {static_cast<unsigned char>(bytes_[i]), static_cast<unsigned char>(bytes_[i + 1]),
                static_cast<unsigned char>(bytes_[i + 2])};
    }

  private:
    std::string bytes_;
};

// A newline at the end of the text adds no empty line, so the last element is the last line
// written.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Reads the number after the first "key=" in the text, 1280 for WIDTH in "WIDTH=1280", or gives -1
// if the key is absent.
int geometry_value(const std::string& text, const std::string& key) {
    std::size_t at = text.find(key + "=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 1);
}

}  // namespace

TEST(Window, ShowsFramesAndDeliversRealInput) {
    // Checked first, so that a missing tool is reported by name and not as a failed driver run.
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && "
                          "command -v import >/dev/null"),
              0)
        << "xvfb-run, xdotool and ImageMagick's import are needed (scripts/deps.sh installs them)";
    torv_test::write_file("driver.sh", driver_script);
    // The timeout bounds a hung run, -a picks a free display number, and depth 24 gives the
    // captures eight bits per channel.
    std::string command = "timeout 60 xvfb-run -a -s '-screen 0 " + std::to_string(ROOT_W) + "x" +
                          std::to_string(ROOT_H) +
                          "x24 -br' sh ./driver.sh '" TORV_WINDOW_PROBE "' > driver.out 2>&1";
    int status = std::system(command.c_str());
    // Read before the status is checked, so a failure message shows how far the probe got.
    std::string probe_output = torv_test::read_file("probe.txt");
    ASSERT_EQ(status, 0) << torv_test::read_file("driver.out") << probe_output;

    // The window: the largest whole multiple of 640x480 that fits, centred.
    std::string geometry = torv_test::read_file("geometry.txt");
    const int X = geometry_value(geometry, "X"), Y = geometry_value(geometry, "Y");
    // On a 1600 x 1200 screen 2x fits with 1280 x 960, while 3x would need 1920 x 1440.
    ASSERT_EQ(geometry_value(geometry, "WIDTH"), 1280) << geometry;
    ASSERT_EQ(geometry_value(geometry, "HEIGHT"), 960) << geometry;
    const int s = 2;
    // Takes the top left screen pixel of the 2 x 2 block that shows picture pixel (x, y).
    auto pixel = [&](const root_picture& p, int x, int y) { return p.at(X + x * s, Y + y * s); };

    // The probe's palette runs from 0 to 63 and is shown as v * 255 / 63, rounded: its entry 32,
    // 16, 8 appears as 130, 65, 32.
    const rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0},
        brown{130, 65, 32};
    root_picture back("back.rgb");
    ASSERT_TRUE(back.complete());
    // Back buffer rows count from the bottom, so row r is seen at 479 - r. The red rows 0 to 239
    // fill the lower half, and the blue block's rows 0 to 59 show at 420 to 479.
    struct {
        int x, y;
        rgb want;
    } back_cases[] = {
        {10, 10, green}, {639, 0, green}, {300, 239, green}, {300, 240, red}, {300, 479, red},
        {10, 470, blue}, {79, 420, blue}, {80, 420, red},    {79, 419, red},
    };
    for (const auto& c : back_cases) {
        EXPECT_EQ(pixel(back, c.x, c.y), c.want) << "back buffer at " << c.x << "," << c.y;
    }
    // Whole-number scaling, nearest pixel: both screen pixels of a picture
    // pixel carry its colour.
    EXPECT_EQ(back.at(X + 80 * s - 1, Y + 470 * s), blue);
    EXPECT_EQ(back.at(X + 80 * s, Y + 470 * s + 1), red);

    root_picture blt("blt.rgb");
    ASSERT_TRUE(blt.complete());
    // A picture copied by blit_to_screen has row 0 at the top, unlike the back buffer: its yellow
    // rows 0 to 99 are the top ones.
    struct {
        int x, y;
        rgb want;
    } blt_cases[] = {
        {0, 0, yellow},   {639, 99, yellow}, {0, 100, blue},
        {599, 479, blue}, {600, 440, brown}, {639, 479, brown},
    };
    for (const auto& c : blt_cases) {
        EXPECT_EQ(pixel(blt, c.x, c.y), c.want) << "blttoscreen at " << c.x << "," << c.y;
    }

    // X and Y were read before the resize, so these checks rely on the window's origin staying
    // put. The points lie on both sides of the picture's edges: column 109 is the last of the left
    // bar and 110 + 1280 the first of the right.
    root_picture resized("resized.rgb");
    ASSERT_TRUE(resized.complete());
    const rgb black{0, 0, 0};
    EXPECT_EQ(resized.at(X + 109, Y + 500), black) << "left bar";
    EXPECT_EQ(resized.at(X + 500, Y + 19), black) << "top bar";
    EXPECT_EQ(resized.at(X + 110, Y + 20), yellow);
    EXPECT_EQ(resized.at(X + 110 + 1279, Y + 20 + 959), brown);
    EXPECT_EQ(resized.at(X + 110 + 1280, Y + 500), black) << "right bar";

    // The clicks aim at the second screen pixel of a block, so offset 100 * 2 + 1 = 201 must come
    // back as 100. Shift gives no line of its own; it only turns 97 into 65.
    std::vector<std::string> want = {
        "READY back", "KEY 110", "READY blt", "LEFT 100 200", "RIGHT 639 479", "KEY 97", "KEY 65",
        "KEY 22",     "KEY 59",  "KEY 29",    "KEY 45",       "KEY 71",        "KEY 40", "KEY 1",
    };
    std::vector<std::string> got = lines_of(probe_output);
    // Two more lines must follow, the IDLE line and the script's exit line. This is an assertion
    // because the code below indexes up to got[want.size()].
    ASSERT_GE(got.size(), want.size() + 2) << probe_output;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << probe_output;
    }
    // The script ends with an echo and so succeeds even if the probe failed; this line carries the
    // probe's own status.
    EXPECT_EQ(got.back(), "probe exit 0");

    // Waiting for input without drawing must not keep a core busy.
    double cpu = 0, wall = 0;
    ASSERT_EQ(std::sscanf(got[want.size()].c_str(), "IDLE %lf %lf", &cpu, &wall), 2)
        << got[want.size()];
    // The script sleeps for about a second while the probe's loop runs, so a shorter time would
    // make the ratio below meaningless.
    EXPECT_GT(wall, 0.4);
    // The probe's loop has no sleep of its own, so the low processor time has to come from the
    // input calls it polls.
    EXPECT_LT(cpu, 0.3 * wall) << "cpu " << cpu << " s in " << wall << " s";
}
