#pragma once
// The bike and rider pictures of a graphics set, and the geometry that ties
// them to the bike's bodies when the game assembles them.

#include <string>
#include <vector>

#include "paint.h"
#include "quantize.h"

// The bike picture frame: picture pixel (x, y) is frame point (x + 260,
// y + 260); the chassis centre is frame point (390, 420); the frame is turned
// FRAME_TURN against the chassis axis and FRAME_SCALE level units is one
// picture pixel.
inline constexpr double FRAME_SCALE = 0.0045;
inline constexpr double FRAME_TURN = 0.62;
inline constexpr int BIKE_W = 354;
inline constexpr int BIKE_H = 298;

struct bike_style {
    std::string prefix;  // "q1" or "q2"
    colour body, body_dark, accent, number;
    colour jersey, jersey_stripe, pants, boots, boot_trim, gloves;
    colour helmet, helmet_stripe, visor;
    int number_digit;
};

bike_style bike_style_one();
bike_style bike_style_two();

// Adds q?bike, q?body, q?thigh, q?leg, q?wheel, q?susp1, q?susp2, q?forarm,
// q?up_arm and q?head (as ".pcx" names) to the group.
void add_bike_pictures(palette_group& group, const bike_style& style);
// The same pictures before quantisation, in the game's order (four pieces
// are cut later): bike, body, thigh, leg, wheel, susp1, susp2, forarm,
// up_arm, head.
std::vector<rgba_image> draw_bike_pictures(const bike_style& style);

// The flag carried in Flag Tag games (qflag.pcx).
rgba_image draw_flag();
