/*
 * Keeps the help texts of the editor and shows them in the dialog box, looked up by button
 * caption. A page is an array of strings, one string per row, entered in help_pages together with
 * its caption and its number of rows. A caption goes through find_help_page to its entry, and
 * show_help_page hands the rows to dialog as separate arguments. The page on extra keys stands
 * outside that table and has to be passed to show_help_page directly. The texts and tables are
 * constant, so showing one page has no effect on the next.
 */
#include "editor/help.h"

#include <cstring>
#include <iterator>

#include "gui/dialog.h"

namespace {

// The most lines a dialog takes.
constexpr int DIALOG_MAX_LINES = 24;

// The strings are the rows of the dialog, and "" makes an empty one. The comma after a string
// matters: without it the compiler joins two neighbours into a single row and the count drops by
// one. The button caption is not shown by show_help_page, so a heading such as the first string
// has to be a row of its own.
const char* const PAGE_HELP[] = {
    "GENERAL HELP",
    "On the left of the screen is a column of buttons. The buttons in the upper half are",
    "command buttons, that means they will take action at the moment you click on them with",
    "the left mouse button. The buttons in the lower half are the tool selection buttons.",
    "If you click on them with the left mouse button, you select a tool. You can use a tool",
    "in the working area of the screen. A one line help of the current tool is always displayed",
    "at the top of your screen.",
    "",
    "You can get help on the command and tool selection buttons by clicking on any of them",
    "with the right mouse button.",
    "",
    "Load the tutor1.lev file to take a first look on a level design.",
    "",
};

// The question described here is asked by editor_exit while the session's changed flag is set;
// without unsaved changes the editor closes at once. Keep the text in step with that dialog.
const char* const PAGE_EXIT[] = {
    "With the Exit button you can exit the editor.",
    "If there are any unsaved changes in the level file in the editor, a dialog will",
    "appear asking if you really want to exit without saving these changes.",
    "",
};

const char* const PAGE_NEW[] = {
    "With the New button you can start to edit a new level file in the editor.",
    "",
};

// The advice at the end follows from how names work: opening a file makes it the one Save writes
// to, while New starts with no name.
const char* const PAGE_OPEN[] = {
    "With the Open button you can open a level file in the editor.",
    "A dialog will appear with a list of the level files (all files with .LEV extension) in",
    "the current directory. You can pick the desired file with one mouse click on the name of",
    "the file or by pressing ENTER when the name of the file is highlighted.",
    "You can use the two long buttons at the top and the bottom to go up and down in the list.",
    "You can use the Up, Down, PageUp, PageDown and Esc keys also.",
    "If you want to open a new file with a new name, you should choose the New button instead",
    "of the Open button, then use the Save As button to give a name to your file.",
    "",
};

// The extension is added by save_under and save_locked, and the name field refuses dots and
// backslashes, so a name typed with either cannot come about. Save Locked puts the lock into the
// written file; the level in the editor stays open under its old name.
const char* const PAGE_SAVE_AS[] = {
    "With the Save As button you can save the content of the editor to a level file",
    "with a new name.",
    "You will be prompted for a file name. You must enter the name without an extension and",
    "a path, as the '.LEV' extension will be automatically added and you can save the file",
    "only in your current directory.",
    "If you click on the Save Locked button, you can lock the saved file. This means you",
    "cannot load it into the editor any more. You should do this if you are ready with a",
    "level, or when you give your level file to somebody and do not want he/she to modify",
    "your original file. You can read more about this in EDITOR.TXT!",
    "",
};

// The prompt is the Save As box, which editor_save opens while the editor file name is empty. With
// a name in place the file is overwritten without a question.
const char* const PAGE_SAVE[] = {
    "With the Save button you can save the content of the editor to a level file.",
    "The name of the level file is always displayed at the top of the screen.",
    "If you haven't named your file, you will be prompted for a file name.",
    "In this case you must enter the name without an extension and a path, as the '.LEV'",
    "extension will be automatically added and you can save the file only in your current",
    "directory.",
    "",
};

// save_and_play skips the write when the level is named, unchanged and not marked with topology
// errors. A cancelled or failed save also calls off the run.
const char* const PAGE_SAVE_AND_PLAY[] = {
    "With the Save and Play button you can try out the level that you are currently editing.",
    "You can press the P shortcut key also to try your level.",
    "The content of the editor will be saved to disk before you can play.",
    "",
};

// The last sentence rests on two places in files.cpp: write_level stores the result of the check
// and saves regardless, and save_and_play returns if topology errors are still marked after the
// save.
const char* const PAGE_CHECK_TOPOLOGY[] = {
    "With the Check Topology button you can check the level you are editing for any",
    "basic errors. Before you want to try a level, you may want to check it first.",
    "When check finds the first error, it will display a dialog box with an error message,",
    "then it will zoom in onto the exact location of the error.",
    "Until you correct all errors you cannot play on the level,though you can save it to a file.",
    "",
};

const char* const PAGE_PROPERTIES[] = {
    "With the Properties button you can set four level properties:",
    "the background texture,",
    "the foreground texture,",
    "the name of the level (not the file name) and the designer,",
    "the LGR file name.",
    "",
};

// Zoom Out acts at once on a click, so the text speaks of a button; the pages from Move on say
// tool, because those buttons change what a click in the working area does.
const char* const PAGE_ZOOM_OUT[] = {
    "With the Zoom Out button you can make larger the view window of the editor.",
    "In the upper right corner you can always see the actual zoom value. If this value is 1",
    "you cannot make the zoom window any larger.",
    "",
};

const char* const PAGE_ZOOM_FILL[] = {
    "With the Zoom Fill button you can make the view window fit the entire content of",
    "the editor.",
    "",
};

const char* const PAGE_VIEW_OPTIONS[] = {
    "With the View Options button you can chooses what type of things should be displayed",
    "and what type of things should be hidden in the editor window.",
    "",
};

// The pages for Create Vertex, Create Food and Create Picture send the reader to this tool for
// setting properties, so a change to its right-button use has to be carried over to those texts.
const char* const PAGE_MOVE[] = {
    "With the Move tool you can move vertices, objects and pictures",
    "Click the left mouse button near a vertex or the center of an object to grab it. If you want",
    "to grab a picture (a rectangle in the editor), move the cursor to the upper-left vertex.",
    "Move the cursor to the new location you want to move it, and click the left mouse button.",
    "You can press ESC or click the right mouse button to cancel the operation.",
    "",
    "With the right mouse button you can set the properties of polygons, food-objects and",
    "pictures.",
    "You cannot set the properties of the Start, Exit and Killer objects.",
    "",
};

const char* const PAGE_ZOOM_IN[] = {
    "With the Zoom In tool you can zoom the view window into any part of the window",
    "you see at the moment. Click the left mouse button to place the first corner of",
    "the window, then click again to place the second corner.",
    "You can press ESC or click the right mouse button to cancel the operation.",
    "",
};

// The longest page, with 19 rows. show_help_page passes on 24 at most, so five more fit here and a
// sixth would be cut off without a message.
const char* const PAGE_CREATE_VERTEX[] = {
    "With the Create Vertex tool you can create new vertices. If you click the left",
    "mouse button near an existing vertex, you will add vertices to an existing polygon.",
    "If you click far from any vertices, you will create the first vertex of a new polygon.",
    "If you want to add to an existing polygon, but find that when you click near a vertex",
    "you would like to add vertices to the opposite way from this point, you should press",
    "SPACE. Try this function to see exactly how it works. Similarly you can press ENTER to",
    "change the direction you are adding the vertices. Please take some moments to",
    "experiment with these two methods, because it is important to understand the way",
    "they work.",
    "You should press ESC or click the right mouse button when you have finished",
    "adding vertices. In this case the vertex currently grabbed will be deleted.",
    "",
    "To put GRASS to the top of the ground, you have to create separate grass polygons. You",
    "can change a normal polygon into a grass polygon by clicking near a vertex with the Move",
    "tool.",
    "A grass polygon always has an inactive line, the one which is longest in the x direction.",
    "The other lines determine the lower border of the grass (the upper border is determined",
    "by the normal polygons).",
    "",
};

const char* const PAGE_DELETE_VERTEX[] = {
    "With the Delete Vertex tool you can delete vertices. Just click the left mouse",
    "button near a vertex and it will disappear. You cannot delete any vertices of a",
    "polygon if it has only three vertices. To delete the entire polygon, use",
    "the Delete Polygon tool.",
    "",
};

// This list has no closing "", so its count is 4 and the dialog gets no empty row after the text.
const char* const PAGE_DELETE_POLYGON[] = {
    "With the Delete Polygon tool you can delete polygons. Just click the left mouse",
    "button near a vertex of a polygon and the polygon will disappear. You cannot",
    "delete all the polygons, at least one polygon must exist at any given time in",
    "the editor.",
};

const char* const PAGE_CREATE_FOOD[] = {
    "With the Create Food tool you can create new food objects. Just click the left",
    "mouse button to place a new food object. You can see an 'F' inside the food objects.",
    "",
    "To set the gravity property of a food object, use the move tool",
    "and click with the right mouse button!",
    "",
};

const char* const PAGE_CREATE_KILLER[] = {
    "With the Create Killer tool you can create new killer objects. Just click the left",
    "mouse button to place a new killer object. You can see a 'K' inside the killer objects.",
    "",
};

const char* const PAGE_DELETE_OBJECT[] = {
    "With the Delete Object tool you can delete food and killer objects. Just click the left",
    "mouse button near the center of an object and it will disappear.",
    "You can only delete the food and killer objects, which have either an 'F' or 'K' inside.",
    "You cannot delete the start and exit objects, which has an 'S' or 'E' inside.",
    "",
};

const char* const PAGE_CREATE_PICTURE[] = {
    "With the Create Picture tool you can create new pictures. Just click the left",
    "mouse button where you want to place the selected picture.",
    "",
    "But first you must select a picture by clicking the right mouse button anywhere above",
    "the working area. A dialog will appear with three fields: normal picture, mask and",
    "texture. You can either select a normal picture, or select a mask with a texture.",
    "If you select a mask or a texture alone, you won't be able to put it into your level.",
    "In most cases you will select a normal picture and don't bother with Mask or Textures.",
    "",
    "To set the properties of a picture, use the Move tool and right-click near the left-top",
    "corner of a picture. The distance property determines which pictures hide the others.",
    "The clipping property has three states:",
    "S-Sky: Only those parts of the picture are drawn that are in the sky.",
    "G-Ground: Only those parts of the picture are drawn that are in the ground.",
    "U-Unclipped.",
    "",
};

// The upper-left corner is the handle of a picture here as in the Move and Create Picture pages,
// so the three texts must agree.
const char* const PAGE_DELETE_PICTURE[] = {
    "With the Delete Picture tool you can delete pictures. Just click the left",
    "mouse button near the up-left corner of a picture and it will disappear.",
    "",
};

// Our own keys, on a page of their own after the button pages.
const char* const PAGE_MORE_KEYS[] = {
    "MORE KEYS",
    "Ctrl+Z undoes the last change to the level, Ctrl+Y or Ctrl+Shift+Z redoes it.",
    "Every change can be undone, back to the level as it was opened (at least 200 steps).",
    "Opening a level or starting a new one empties the list of changes.",
    "",
    "G turns snapping on and off: vertices, objects and pictures you create or move",
    "land on a grid, which is drawn in the working area. R changes the size of the grid",
    "(0.25, 0.5, 1 or 2). While snapping is on, the top line shows the size.",
    "",
    "F asks the solver whether the level can be finished. It shows how far it got and",
    "stops with ESC or when its time is over. When it finds a way to the exit, you can",
    "watch it or save it as a control script. When it finds none, that is no proof",
    "that the level cannot be finished.",
    "",
    "F1 shows this page.",
    "",
};

}  // namespace

// Not an entry of help_pages: find_help_page("More Keys") gives null, so a caller that wants this
// page must name the object itself.
const help_page more_keys_page = {"More Keys", PAGE_MORE_KEYS,
                                  static_cast<int>(std::size(PAGE_MORE_KEYS))};

// An entry gives the caption, the rows and their number. The caption must match what callers pass
// to the letter, capitals and spaces included. std::size works on the array itself, so adding a
// row to a page corrects its count without a change here; a new page needs an entry of its own.
const help_page help_pages[] = {
    {"Help", PAGE_HELP, static_cast<int>(std::size(PAGE_HELP))},
    {"Exit", PAGE_EXIT, static_cast<int>(std::size(PAGE_EXIT))},
    {"New", PAGE_NEW, static_cast<int>(std::size(PAGE_NEW))},
    {"Open", PAGE_OPEN, static_cast<int>(std::size(PAGE_OPEN))},
    {"Save As", PAGE_SAVE_AS, static_cast<int>(std::size(PAGE_SAVE_AS))},
    {"Save", PAGE_SAVE, static_cast<int>(std::size(PAGE_SAVE))},
    {"Save and Play", PAGE_SAVE_AND_PLAY, static_cast<int>(std::size(PAGE_SAVE_AND_PLAY))},
    {"Check Topology", PAGE_CHECK_TOPOLOGY, static_cast<int>(std::size(PAGE_CHECK_TOPOLOGY))},
    {"Properties", PAGE_PROPERTIES, static_cast<int>(std::size(PAGE_PROPERTIES))},
    {"Zoom Out", PAGE_ZOOM_OUT, static_cast<int>(std::size(PAGE_ZOOM_OUT))},
    {"Zoom Fill", PAGE_ZOOM_FILL, static_cast<int>(std::size(PAGE_ZOOM_FILL))},
    {"View Options", PAGE_VIEW_OPTIONS, static_cast<int>(std::size(PAGE_VIEW_OPTIONS))},
    {"Move", PAGE_MOVE, static_cast<int>(std::size(PAGE_MOVE))},
    {"Zoom In", PAGE_ZOOM_IN, static_cast<int>(std::size(PAGE_ZOOM_IN))},
    {"Create Vertex", PAGE_CREATE_VERTEX, static_cast<int>(std::size(PAGE_CREATE_VERTEX))},
    {"Delete Vertex", PAGE_DELETE_VERTEX, static_cast<int>(std::size(PAGE_DELETE_VERTEX))},
    {"Delete Polygon", PAGE_DELETE_POLYGON, static_cast<int>(std::size(PAGE_DELETE_POLYGON))},
    {"Create Food", PAGE_CREATE_FOOD, static_cast<int>(std::size(PAGE_CREATE_FOOD))},
    {"Create Killer", PAGE_CREATE_KILLER, static_cast<int>(std::size(PAGE_CREATE_KILLER))},
    {"Delete Object", PAGE_DELETE_OBJECT, static_cast<int>(std::size(PAGE_DELETE_OBJECT))},
    {"Create Picture", PAGE_CREATE_PICTURE, static_cast<int>(std::size(PAGE_CREATE_PICTURE))},
    {"Delete Picture", PAGE_DELETE_PICTURE, static_cast<int>(std::size(PAGE_DELETE_PICTURE))},
};

const int help_page_count = static_cast<int>(std::size(help_pages));

// Goes through the table from the top and compares whole strings, so a search for "Save" does not
// stop at "Save As", which stands before it. Null or an unknown caption gives null. The result
// points into the constant table: it stays valid for the whole run and must not be freed.
const help_page* find_help_page(const char* button) {
    if (!button) {
        return nullptr;
    }
    for (const help_page& page : help_pages) {
        if (std::strcmp(page.button, button) == 0) {
            return &page;
        }
    }
    return nullptr;
}

void show_help_page(gui_context& gui, const help_page& page) {
    // The unused places stay null. A page with 4 rows fills l[0] to l[3] and leaves l[4] to l[23]
    // null, whereas "" in a page is a pointer to an empty string and counts as a row.
    const char* l[DIALOG_MAX_LINES] = {};
    for (int i = 0; i < page.line_count && i < DIALOG_MAX_LINES; i++) {
        l[i] = page.lines[i];
    }
    // The array is spread out by hand, so DIALOG_MAX_LINES and this list of 24 arguments must be
    // changed together: a larger constant alone would leave rows unpassed, a smaller one would
    // read past the end of l.
    dialog(gui, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10], l[11], l[12],
           l[13], l[14], l[15], l[16], l[17], l[18], l[19], l[20], l[21], l[22], l[23]);
}

// A caption without a page shows nothing, and so does null, so callers need not test first.
void show_help(gui_context& gui, const char* button) {
    if (const help_page* page = find_help_page(button)) {
        show_help_page(gui, *page);
    }
}
