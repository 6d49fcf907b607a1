// The three built-in grey pictures that thumbnails are composited over: the
// material ball's room (50 x 50), the light swatch's dark arches (50 x 50)
// and the light direction's white disc (45 x 45).  Made once per process,
// after the built-in defaults library, as RGB images (pixel kind 0), and
// shared by every effect instance.
#pragma once

class RasterImage;

// Grey levels, one byte a pixel, row after row, the picture's bottom row first
// as the renders they lie under (ThumbnailBackgroundTables.cpp, written by the
// art script).
extern const unsigned char kBallBackgroundGreys[2500];
extern const unsigned char kLightBackgroundGreys[2500];
extern const unsigned char kDirectionBackgroundGreys[2025];

// Loads the defaults library when it is absent, then makes each of the three
// images that does not exist yet.  0, or -1 when the library already existed
// (the images are made all the same when missing, so that a process whose
// library was loaded first still gets them) or could not be loaded (nothing
// made).
// Throws on a failed allocation; images made before it stay.
int CreateBuiltInImages();
// The ball background into *ball; answers the light background (both kept by
// the process, possibly null).
RasterImage* BuiltInImages(RasterImage** ball);
RasterImage* BallBackground();
RasterImage* LightBackground();
RasterImage* DirectionBackground();
// Replaces the first two pointers without deleting the previous images.
void SetBuiltInImages(RasterImage* ball, RasterImage* light);
// Forgets all three without deleting them.
void ClearBuiltInImages();
// Deletes the defaults library and the three images.
void DeleteBuiltInImages();
// Empties the cache of images whose names begin with "|".
void ReleaseSpecialImages();
