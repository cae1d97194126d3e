/*
 * Answers key queries through control_held, with one shared object that keeps no state of its own.
 */
#include "play/key_source.h"

#include "platform/pad.h"

namespace {

class keyboard_and_pads : public key_source {
  public:
    bool held(int code) const override { return control_held(code) != 0; }
};

const keyboard_and_pads keyboard_source;

}  // namespace

const key_source& keyboard_keys() {
    return keyboard_source;
}
