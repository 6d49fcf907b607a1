// Frame files of dmxhost: PNG through libpng, Targa and JPEG through the
// effect's image files.  Pixels are rows of r, g, b, a bytes, top row first.
#pragma once

#include <string>
#include <vector>

struct FrameImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

bool ReadFrameImage(const std::string& path, FrameImage* out, std::string* error);
bool WriteFrameImage(const std::string& path, const FrameImage& image, std::string* error);
// The same, in the format of name's extension (path may be a temporary name beside it).
bool WriteFrameImageAs(const std::string& path, const std::string& name, const FrameImage& image,
                       std::string* error);
