// The missing-image locator: the locate callback of every reader that meets
// an image file it cannot open.
#pragma once

class FilePath;
class SceneX;
class qrBitmap;

// Answers 0 (found: *out holds the path), -1 (not found) or -3 (not found,
// and the user asked to skip the rest).  thumbnail: the 37 x 32 thumbnail
// made from the file found, when the toolkit's bitmaps are installed (else null).
int LocateMissingImage(const char* missingName, FilePath* out, qrBitmap** thumbnail);
bool TryImageCandidate(const char* candidate, FilePath* out, qrBitmap** thumbnail);

typedef int (*LocateCallback)(const char* missingName, FilePath* out, qrBitmap** thumbnail);
// Checks every image file of the scene, asking the callback for missing ones
// (nothing while the current document is silent).  Returns the files resolved.
int ResolveSceneImageFiles(SceneX* scene, LocateCallback locate, bool ask);

// The folders the user pointed to (for tests: emptied by the reset).
int RememberedImagePathCount();
void ResetRememberedImagePaths();
