// Cinema 4D files (MC50 / DOK5): the picture every written material carries.
#pragma once

#include <cstddef>

extern const unsigned char kC4DPicture[];
extern const size_t kC4DPictureSize;
