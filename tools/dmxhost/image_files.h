// Frame files of dmxhost: PNG through libpng, Targa and JPEG through the
// effect's image files.  Pixels are rows of r, g, b, a bytes, top row first.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct FrameImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// A picture handed to a writer one row at a time: row (y, out) puts row y's width r, g, b, a
// pixels into out, top row first.  A PNG is written from it without a copy of the whole picture.
struct FrameRows {
    int width = 0, height = 0;
    std::function<void(int y, unsigned char* rgba)> row;
};

bool ReadFrameImage(const std::string& path, FrameImage* out, std::string* error);
// In the format of name's extension (path may be a temporary name beside it).
bool WriteFrameImageAs(const std::string& path, const std::string& name, const FrameRows& rows,
                       std::string* error);
// Writes the picture whole as the file name, in the format of its extension: beside it as
// NAME.part first, moved to the name only once every byte is written, so that no half-written file
// is ever left under the name; false with "cannot write NAME: reason" in error, and nothing left
// under either name.
bool WriteFrameFileWhole(const std::string& name, const FrameRows& rows, std::string* error);
// The memory a writer takes beside the picture for a width x height frame in the format of
// name's extension: a row for a PNG, a whole image for a Targa or JPEG.
double FrameWriterMemory(const std::string& name, int width, int height);
