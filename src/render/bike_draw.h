#pragma once
// The bike and its rider, assembled every frame from the small pictures of
// a bike picture set, each drawn stretched and turned onto a parallelogram
// placed from the bike's physical state. While the bike turns round the
// whole assembly but the wheels is squashed along the chassis axis.

#include "base/vec2.h"

class picture;
class sampled_picture;
struct bike_pictures;
struct bike;
struct rider_state;

// The squash of a turning bike: positions are pulled towards the line
// through centre along the direction (the chassis axis) by the factor k.
// Positions are level units relative to the camera; scale_x and scale_y
// turn them into target pixels.
struct bike_squash {
    vec2 centre;
    vec2 direction;
    double k = 1.0;
    double scale_x = 1.0;
    double scale_y = 1.0;
};

// Draws the picture onto the parallelogram with texel (0, 0) at E, its width
// along U and its height along V (target pixels, row 0 at the bottom),
// squashed first when a squash is given. Pixels outside the target are never
// written; the picture's transparent colour is not drawn.
void textured_parallelogram(picture* target, const sampled_picture& picture, vec2 u, vec2 v, vec2 e,
                            const bike_squash* squash = nullptr);

// The picture along the segment a-b (level units relative to the camera's
// position `camera`): half-thickness c, extended by ext_a before a and
// ext_b beyond b; side 1 puts the picture's top row on the right of a->b.
void draw_limb(picture* target, vec2 camera, vec2 a, vec2 b, double c,
               const sampled_picture& picture, double ext_a, double ext_b, int side,
               const bike_squash* squash = nullptr);

// A 2r x 2r picture centred at p, turned by angle.
void draw_square(picture* target, vec2 camera, vec2 p, double r, double angle,
                 const sampled_picture& picture, int side, const bike_squash* squash = nullptr);

// Whether the flag shows on a bike in Flag Tag: when its player holds it,
// or blinking while the two bikes touch.
bool flag_shown(bool holds_flag, bool touching, double t);

// Draws bike m with its rider into target, whose lower-left pixel shows the
// level position `camera`, at simulation time t. flag is the set's flag
// picture, drawn only when show_flag is set (see flag_shown).
void draw_bike(picture* target, vec2 camera, double t, const bike& m, const rider_state& v,
               const bike_pictures& pictures, const sampled_picture* flag, bool show_flag);
