// pictures.lst: the text parsed, every entry checked, the list stored as the
// block a graphics set carries and read back.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "entries.h"
#include "harness.h"
#include "lgr/picture_list.h"

namespace torv_fuzz {

namespace {

struct file_closer {
    // unique_ptr does not call its deleter for a null pointer, so fclose is not reached when
    // tmpfile failed.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void check_entry(const picture_list_entry& e) {
    // (A zero byte inside a name token ends the name there, which may leave
    // it empty; harmless, since no stored picture has an empty name.)
    check(std::memchr(e.name, 0, LIST_NAME_SIZE) != nullptr && std::strlen(e.name) <= 8,
          "pictures.lst: entry name long or without its zero");
    // The test relies on the kinds being consecutive values, with LIST_PICTURE the lowest and
    // LIST_OPTIONAL the highest.
    check(e.kind >= LIST_PICTURE && e.kind <= LIST_OPTIONAL, "pictures.lst: kind out of range");
    // Distance and clipping are held to their ranges for these two kinds only; other kinds may
    // carry any value there.
    if (e.kind == LIST_PICTURE || e.kind == LIST_TEXTURE) {
        check(e.distance >= 0 && e.distance <= 999 && e.clipping >= CLIP_UNCLIPPED &&
                  e.clipping <= CLIP_SKY,
              "pictures.lst: distance or clipping out of range");
    }
    if (e.kind != LIST_OPTIONAL) {
        check(e.transparency >= TRANSPARENCY_NONE && e.transparency <= TRANSPARENCY_BOTTOM_RIGHT,
              "pictures.lst: transparency out of range");
    }
}

// All five fields count whatever the kind, so even values that check_entry does not look at must
// survive storing.
bool same_entry(const picture_list_entry& a, const picture_list_entry& b) {
    return std::strcmp(a.name, b.name) == 0 && a.kind == b.kind && a.distance == b.distance &&
           a.clipping == b.clipping && a.transparency == b.transparency;
}

void run_picture_list(const std::uint8_t* data, std::size_t size) {
    picture_list list;
    // The text is passed with its length, as the input has no closing zero and may hold zeros
    // inside. A refusal here rejects the input.
    parse_pictures_lst(std::string_view(reinterpret_cast<const char*>(data), size), list,
                       "memory!");
    check(list.count() >= 0 && list.count() <= MAX_LIST_LINES,
          "pictures.lst: more entries than lines allowed");
    for (int i = 0; i < list.count(); ++i) {
        check_entry(list.entry(i));
    }

    std::unique_ptr<std::FILE, file_closer> block(std::tmpfile());
    check(block != nullptr, "pictures.lst: no temporary file");
    check(write_picture_list_block(block.get(), list), "pictures.lst: the block cannot be written");
    // The same stream is written and then read. Without going back to the start, the read would
    // begin behind the block.
    std::rewind(block.get());
    picture_list again;
    // The block was just written from a list that passed its checks, so a refusal to read it is a
    // finding.
    if (!completes([&] { read_picture_list_block(block.get(), "block", again); })) {
        report(std::string("pictures.lst: the stored block does not read back: ") + last_message());
    }
    // Equal counts come first, so that each index in the loop below is valid in both lists.
    check(again.count() == list.count(), "pictures.lst: the stored block has another count");
    for (int i = 0; i < list.count(); ++i) {
        if (!same_entry(list.entry(i), again.entry(i))) {
            report("pictures.lst: stored and read back, entry " + std::to_string(i) + " differs");
        }
    }
}

}  // namespace

const target picture_list_target = {"picture_list", run_picture_list, nullptr};

}  // namespace torv_fuzz
