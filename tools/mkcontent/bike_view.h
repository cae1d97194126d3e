#pragma once
// A preview of the assembled bike and rider: the same placement of the 13
// pictures that the game's bike drawing uses, painted with Cairo (nearest
// texel sampling) so that the pictures can be judged before the game draws
// them.

#include "image.h"

struct v2 {
    double x = 0, y = 0;
};

struct bike_picture_set {
    rgba_image piece[4];
    rgba_image body, thigh, leg, wheel, susp1, susp2, forearm, upper_arm, head;
};

// Cuts the pieces out of the bike picture as the graphics-set loader does.
bike_picture_set make_picture_set(const rgba_image& bike, const rgba_image& body,
                                  const rgba_image& thigh, const rgba_image& leg,
                                  const rgba_image& wheel, const rgba_image& susp1,
                                  const rgba_image& susp2, const rgba_image& forearm,
                                  const rgba_image& upper_arm, const rgba_image& head);

struct bike_pose {
    v2 chassis{0, 0};
    double angle = 0;
    int direction = 0;
    double turn_progress = 1.0;    // turn progress; below 0.999 a turn is running
    double rotation_effect = 0.0;  // rotation swing of the arm
    int last_rotation = 0;
    double wheel_radius = 0.4;
    v2 wheel_front, wheel_rear, hip, head;
};

// The bike at rest: wheels, hip and head at their start offsets.
bike_pose rest_pose(v2 chassis, double angle, int direction);

// Draws the bike into img; `camera` is the level position of the image's
// lower-left pixel, `scale` pixels per level unit.
void draw_bike_preview(rgba_image& img, v2 camera, double scale, const bike_pose& pose,
                       const bike_picture_set& pics, const rgba_image* flag, bool smooth = false);
