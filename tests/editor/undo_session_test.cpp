// Undo and Redo in whole editing sessions: edits made with the tools are
// undone back to the file the session opened, byte for byte, and redone to
// the edited one.

#include <cstring>

#include "base/files.h"
#include "editor_session.h"
#include "level/level_object.h"
#include "support/fatal_test.h"

namespace {

using namespace editor_stay;

class UndoSession : public EditorSession {
  protected:
    // Edits of every kind on the box level: a vertex moved, a refused vertex
    // deletion (the island is a triangle), a food created, the picture
    // deleted, the island deleted, a polygon drawn. Five steps.
    static constexpr int STEPS = 5;
    void edit(script_writer& w, const view_of& view) {
        auto x = [&](double lx) { return view.sx(lx); };
        auto y = [&](double ly) { return view.sy(ly); };
        w.left(x(20) + 3, y(0) + 2).jump_left(x(19), y(-2));
        w.button(FIRST_TOOL_BUTTON + TOOL_DELETE_VERTEX).left(x(12), y(6)).press("enter");
        w.button(FIRST_TOOL_BUTTON + TOOL_CREATE_FOOD).left(x(6), y(3));
        w.button(FIRST_TOOL_BUTTON + TOOL_DELETE_PICTURE).left(x(3) + 1, y(2) + 1);
        w.button(FIRST_TOOL_BUTTON + TOOL_DELETE_POLYGON).left(x(8), y(6));
        w.button(FIRST_TOOL_BUTTON + TOOL_CREATE_VERTEX)
            .left(x(2), y(2))
            .mouse(x(5), y(2))
            .left(x(5), y(2))
            .mouse(x(4), y(4))
            .left(x(4), y(4))
            .press("esc");
    }
    void save_as(script_writer& w, const char* name) {
        w.button(3).type(name).press("enter").wait(0.3);
    }
    void ctrl(script_writer& w, const char* key, int times, bool shift = false) {
        w.line("down ctrl");
        if (shift) {
            w.line("down shift");
        }
        for (int i = 0; i < times; ++i) {
            w.press(key);
        }
        if (shift) {
            w.line("up shift");
        }
        w.line("up ctrl");
    }
};

TEST_F(UndoSession, UndoAllGivesTheOpenedFileRedoAllTheEditedOne) {
    auto box = box_level("Box");
    box->save("box.lev");
    std::strcpy(editor_file, "box.lev");
    view_of view(box.get());

    script_writer w;
    w.press("enter");
    edit(w, view);
    save_as(w, "edited");
    // More undos than steps: the extra ones do nothing.
    ctrl(w, "z", STEPS + 2);
    save_as(w, "undone");
    ctrl(w, "y", 2);
    ctrl(w, "z", STEPS - 2, true);
    ctrl(w, "y", 1);
    save_as(w, "redone");
    w.press("x");
    run(w);

    const std::string original = torv_test::read_file("lev/box.lev");
    const std::string edited = torv_test::read_file("lev/edited.lev");
    ASSERT_FALSE(original.empty());
    EXPECT_NE(original, edited);
    EXPECT_EQ(torv_test::read_file("lev/undone.lev"), original);
    EXPECT_EQ(torv_test::read_file("lev/redone.lev"), edited);
    EXPECT_EQ(changed_when_left, 0);
}

// Undoing after a save leaves the file behind: leaving asks, as after any
// change; Z without Ctrl is still Zoom Out and changes nothing.
TEST_F(UndoSession, UndoPastASaveMarksTheLevelChanged) {
    auto box = box_level("Box");
    box->save("box.lev");
    std::strcpy(editor_file, "box.lev");
    view_of view(box.get());

    script_writer w;
    w.press("enter");
    edit(w, view);
    w.press("s").wait(0.3);
    ctrl(w, "z", 1);
    w.press("z");
    w.press("x").press("y");
    run(w);
    EXPECT_EQ(changed_when_left, 1);
    EXPECT_GT(memory.view.x2 - memory.view.x1, view.view.x2 - view.view.x1);
}

// Opening another level empties the history: nothing of the first level
// comes back.
TEST_F(UndoSession, OpeningALevelClearsTheHistory) {
    auto box = box_level("Box");
    box->save("box.lev");
    auto other = box_level("Box");
    std::strcpy(other->level_name, "Other");
    other->objects[3] = new level_object(vec2(10, 8), OBJECT_KILLER);
    other->save("other.lev");
    std::strcpy(editor_file, "box.lev");
    view_of view(box.get());

    script_writer w;
    w.press("enter");
    edit(w, view);
    w.press("s").wait(0.3);
    w.button(2).wait(0.3);
    // The list has box and other; other is below the highlighted box.
    w.press("down").press("enter").wait(0.3);
    ctrl(w, "z", 3);
    save_as(w, "after");
    w.press("x");
    run(w);
    EXPECT_EQ(torv_test::read_file("lev/after.lev"), torv_test::read_file("lev/other.lev"));
}

}  // namespace
