#pragma once
// The readers under test, one entry each (see harness.h).

#include "harness.h"

namespace torv_fuzz {

extern const target level_target;
extern const target pcx_target;
extern const target spr_target;
extern const target font_target;
extern const target lgr_target;
extern const target picture_list_target;
extern const target archive_target;
extern const target lgrlist_target;
extern const target replay_target;
extern const target state_target;
extern const target desclist_target;

}  // namespace torv_fuzz
