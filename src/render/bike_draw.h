#pragma once
// The bike and its rider, assembled every frame from the small pictures of
// a bike picture set, each drawn stretched and turned onto a parallelogram
// placed from the bike's physical state. While the bike turns round the
// whole assembly but the wheels is squashed along the chassis axis.

#include "base/vec2.h"

class pic8;
class kiskep;
struct mkepek;
struct motor;
struct valt;

// Draws the picture onto the parallelogram with texel (0, 0) at E, its width
// along U and its height along V (target pixels, row 0 at the bottom).
// Pixels outside the target are never written; the picture's transparent
// colour is not drawn.
void textured_parallelogram(pic8* target, const kiskep& picture, vekt2 u, vekt2 v, vekt2 e);

// The picture along the segment a-b (level units relative to the camera's
// position `camera`): half-thickness c, extended by ext_a before a and
// ext_b beyond b; side 1 puts the picture's top row on the right of a->b.
void draw_limb(pic8* target, vekt2 camera, vekt2 a, vekt2 b, double c, const kiskep& picture,
               double ext_a, double ext_b, int side);

// A 2r x 2r picture centred at p, turned by angle.
void draw_square(pic8* target, vekt2 camera, vekt2 p, double r, double angle, const kiskep& picture,
                 int side);

// Whether the flag shows on a bike in Flag Tag: when its player holds it,
// or blinking while the two bikes touch.
bool flag_shown(bool holds_flag, bool touching, double t);

// Draws bike m with its rider into target, whose lower-left pixel shows the
// level position `camera`, at simulation time t. flag is the set's flag
// picture, drawn only when show_flag is set (see flag_shown).
void draw_bike(pic8* target, vekt2 camera, double t, const motor& m, const valt& v,
               const mkepek& pictures, const kiskep* flag, bool show_flag);
