#pragma once
// A small scene for the play-view tests: a graphics set made by the test
// (its food, killer and exit strips show colours 100 + frame, pixel (0, 0)
// of each frame transparent), the editor's new level (a 48 x 10 box with an
// exit and a start) plus whatever a test adds, its grid and its images.

#include <memory>
#include <string>

#include "image/pic8.h"
#include "level/topol.h"
#include "lgr/lgrfile.h"
#include "lgr_fixture.h"
#include "render/betoltecseteket.h"
#include "render/ecset.h"
#include "render/play_view.h"
#include "sim/motor.h"
#include "sim/objects.h"
#include "sim/szakaszok.h"

namespace view_test {

inline void load_set() {
    lgr_fixture::install(
        "VIEW", lgr_fixture::assemble(lgr_fixture::BASE_LIST, lgr_fixture::base_pictures()));
    delete Plgr;
    Plgr = new lgrfile("VIEW");
}

// The level in Ptop (the editor's new level), its grid and set; build()
// makes the images once objects are added.
class scene {
  public:
    scene() {
        physics_setup();
        load_set();
        Ptop = new topol();
    }
    ~scene() {
        delete_level_images();
        delete Pszak;
        Pszak = nullptr;
        delete Ptop;
        Ptop = nullptr;
        delete Plgr;
        Plgr = nullptr;
    }
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;

    // Adds an object (file coordinates, y down) in the first free slot.
    kerek* add(vekt2 pos, int type) {
        for (kerek*& slot : Ptop->kerektomb) {
            if (!slot) {
                slot = new kerek(pos, type);
                slot->active = 1;
                return slot;
            }
        }
        return nullptr;
    }

    void build() {
        delete Pszak;
        Pszak = new szakaszok(*Ptop);
        Pszak->rendez(0.4);
        betoltecseteket(1);
        for (kerek* object : Ptop->kerektomb) {
            if (object) {
                object->active = 1;
            }
        }
    }
};

// A view picture of w x h pixels filled with one colour.
inline std::unique_ptr<pic8> blank(int w, int h, unsigned char colour) {
    auto p = std::make_unique<pic8>(w, h);
    p->fill(colour);
    return p;
}

}  // namespace view_test
