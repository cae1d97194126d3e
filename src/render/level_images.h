#pragma once
// The three images of the level loaded for play, built at load:
//   Pecsetalso  everything behind the riders (sky, ground, far pictures,
//               grass), with holes where front pixels go;
//   Pecsetfelso only the picture pixels nearer than 500, drawn over the bikes;
//   Pecsetview  sky, ground and killer marks at the navigator's scale.

class ecset;

extern ecset* Pecsetalso;
extern ecset* Pecsetfelso;
extern ecset* Pecsetview;

// Builds the three images of the current level (Ptop, Pszak, Plgr) and
// stores every object's play-image corner and navigator position. With
// high_detail 0 ("Video Detail:" "Low") pictures and grass are left out.
void betoltecseteket(int high_detail);

// Destroys the three images (the next level is being loaded).
void delete_level_images();

// Each object's pixel positions in the two images: the corner of its 40x40
// frame in the play image, its centre in the navigator image. Needs the
// images; betoltecseteket calls it.
void store_object_positions();
