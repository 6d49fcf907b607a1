// Helpers of the image tests: pixels, small image file writers and the
// external tools (ImageMagick, cjpeg, djpeg).
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "images/RasterImage.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

// The RGB and the RGBA bytes of one pixel.
inline std::vector<unsigned char> pixelRGB(RasterImage& image, int x, int y)
{
    std::vector<unsigned char> p(3);
    image.getPixelRGB(x, y, p.data());
    return p;
}

inline std::vector<unsigned char> pixelRGBA(RasterImage& image, int x, int y)
{
    std::vector<unsigned char> p(4);
    image.getPixelRGBA(x, y, p.data());
    return p;
}

inline bool haveTool(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a shell command; true when it exits with 0.
inline bool run(const std::string& command)
{
    std::string quiet = command + " 2>/dev/null";
    return std::system(quiet.c_str()) == 0;
}

// Output of a shell command.
inline std::string capture(const std::string& command)
{
    std::string out;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    ::pclose(p);
    return out;
}

// A binary PPM (P6) of width x height; rgb holds the picture's top line first.
inline bool writePPM(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<unsigned char> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    return dmxtest::WriteFileBytes(path, bytes);
}

// A PAM with alpha (RGB_ALPHA), top line first.
inline bool writePAM(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba)
{
    std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                         "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<unsigned char> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), rgba.begin(), rgba.end());
    return dmxtest::WriteFileBytes(path, bytes);
}

// Reads the pixel bytes of a binary PPM (P6, maxval 255) written by a tool.
inline bool readPPM(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgb)
{
    std::vector<unsigned char> bytes = dmxtest::ReadFileBytes(path);
    std::size_t pos = 0;
    auto token = [&](std::string* out) {
        while (pos < bytes.size() && (std::isspace(bytes[pos]) || bytes[pos] == '#')) {
            if (bytes[pos] == '#')
                while (pos < bytes.size() && bytes[pos] != '\n')
                    ++pos;
            else
                ++pos;
        }
        out->clear();
        while (pos < bytes.size() && !std::isspace(bytes[pos]))
            out->push_back(static_cast<char>(bytes[pos++]));
        return !out->empty();
    };
    std::string magic, w, h, maxval;
    if (!token(&magic) || magic != "P6" || !token(&w) || !token(&h) || !token(&maxval) || maxval != "255")
        return false;
    ++pos;
    *width = std::atoi(w.c_str());
    *height = std::atoi(h.c_str());
    std::size_t n = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height) * 3;
    if (bytes.size() < pos + n)
        return false;
    rgb->assign(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos + n));
    return true;
}

// A small test picture: width x height, channel bytes varying by position.
inline std::vector<unsigned char> testPicture(int width, int height, int channels)
{
    std::vector<unsigned char> bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bytes.push_back(static_cast<unsigned char>(x * 37 + y * 11));
            bytes.push_back(static_cast<unsigned char>(200 - x * 13 + y * 29));
            bytes.push_back(static_cast<unsigned char>((x * y * 7 + 5) & 0xFF));
            if (channels == 4)
                bytes.push_back(static_cast<unsigned char>(x == 0 ? 0 : 60 + x * 40 + y));
        }
    return bytes;
}
