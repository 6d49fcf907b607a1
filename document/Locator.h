// The missing-image locator: the locate callback of every reader that meets
// an image file it cannot open.
#pragma once

class FilePath;
class SceneX;
class qrBitmap;

// Size of the thumbnail made from an image file found.
constexpr int kLocatorThumbnailWidth = 37;
constexpr int kLocatorThumbnailHeight = 32;

// Looks in the folders the user pointed to before, then in the library
// folders "Quorvane Environments" and "Quorvane Maps" (also with ".tga" added
// to a name without extension), and at last asks the user with the toolkit's
// locate dialog, which offers to skip every remaining missing file.  Answers
// 0 (found: *out holds the path), -1 (not found) or -3 (not found, and the
// user asked to skip the rest).  thumbnail: a new 37 x 32 thumbnail of the
// file found, owned by the caller (null when its pixels cannot be made).
int LocateMissingImage(const char* missingName, FilePath* out, qrBitmap** thumbnail);
bool TryImageCandidate(const char* candidate, FilePath* out, qrBitmap** thumbnail);

typedef int (*LocateCallback)(const char* missingName, FilePath* out, qrBitmap** thumbnail);
// Checks every image file of the scene, asking the callback for missing ones
// (nothing while the current document is silent).  Returns the files resolved.
int ResolveSceneImageFiles(SceneX* scene, LocateCallback locate, bool ask);

// The folders the user pointed to (for tests: emptied by the reset).
int RememberedImagePathCount();
void ResetRememberedImagePaths();
