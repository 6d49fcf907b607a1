// Samplers made from skin bitmaps (the placeholder of layer maps without an
// image comes from one).
#pragma once

class AreaSampler;

// Makes an RGB image named `name` from the skin bitmap with that resource
// number (its bottom line in row 0) and a sampler that keeps it.  0, or -1
// when the bitmap has no pixels.  Throws the out-of-memory failure.
int loadBitmapSampler(int resource, const char* name, AreaSampler** out);
