// The page of the keys without a button: F1 shows it, it names every one of
// them, and the button pages stay as they are.

#include <string>

#include "editor/help.h"
#include "editor/snapping.h"
#include "editor/solve_dialog.h"
#include "editor_session.h"
#include "image/picture.h"

namespace {

using namespace editor_stay;

// The lines are joined with a newline, so a phrase the test looks for must stand whole on one line
// of the page.
std::string page_text() {
    std::string text;
    for (int i = 0; i < more_keys_page.line_count; ++i) {
        text += more_keys_page.lines[i];
        text += '\n';
    }
    return text;
}

TEST(MoreKeysPage, NamesEveryKeyWithoutAButton) {
    const std::string text = page_text();
    // The key constants are lower-case letters while the page shows capitals: 'g' - 'a' + 'A' is
    // 'G'. A changed key constant therefore also requires a changed page.
    const std::string snap_toggle(1, static_cast<char>(SNAP_TOGGLE_KEY - 'a' + 'A'));
    const std::string snap_size(1, static_cast<char>(SNAP_SIZE_KEY - 'a' + 'A'));
    const std::string solve(1, static_cast<char>(SOLVE_KEY - 'a' + 'A'));
    // The single letters are searched together with the words after them, since a lone capital
    // could turn up anywhere in the text.
    for (const std::string& key :
         {std::string("Ctrl+Z"), std::string("Ctrl+Y"), std::string("Ctrl+Shift+Z"),
          snap_toggle + " turns snapping", snap_size + " changes the size",
          solve + " asks the solver", std::string("F1")}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
    EXPECT_EQ(find_help_page(more_keys_page.button), nullptr) << "no button shows it";
}

TEST_F(EditorSession, F1ShowsThePageOfTheOtherKeys) {
    script_writer w;
    w.mouse(300, 300).line("shot " + shot_dir() + "/more_keys_before.pcx");
    w.press("f1").wait(0.3).line("shot " + shot_dir() + "/more_keys.pcx").shot("more_keys.png");
    w.press("enter").press("x");
    run(w);
    // Counts dialog background pixels in a 500 by 280 part of the screen. A missing shot gives -1,
    // which fails both the comparison with 0 and the one with 20000.
    auto dialog_pixels = [](const std::string& name) {
        const std::string path = shot_dir() + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        EXPECT_NE(file, nullptr) << path;
        if (!file) {
            return -1;
        }
        picture shot(path.c_str(), file);
        std::fclose(file);
        int n = 0;
        for (int y = 100; y < 380; ++y) {
            for (int x = 120; x < 620; ++x) {
                n += get_pixel(&shot, x, y) == DIALOG_BACKGROUND;
            }
        }
        return n;
    };
    // No such pixel before F1 shows that the colour counted afterwards comes from the page.
    EXPECT_EQ(dialog_pixels("more_keys_before.pcx"), 0);
    EXPECT_GT(dialog_pixels("more_keys.pcx"), 20000);
}

}  // namespace
