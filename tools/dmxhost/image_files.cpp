// Frame files of dmxhost.
#include "tools/dmxhost/image_files.h"

#include <png.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "images/RasterImage.h"

namespace {

const int kMaxSide = 30000;
const long long kMaxPixels = 1LL << 28;

std::string Extension(const std::string& path)
{
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string e = path.substr(dot + 1);
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

bool SizeOk(long long w, long long h)
{
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

bool ReadPng(const std::string& path, FrameImage* out, std::string* error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = "cannot read " + path + ": " + image.message;
        return false;
    }
    if (!SizeOk(image.width, image.height)) {
        png_image_free(&image);
        *error = path + ": the image is too large or empty";
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
        *error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const FrameImage& f, std::string* error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(f.width);
    image.height = static_cast<png_uint_32>(f.height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, f.rgba.data(), 0, nullptr)) {
        *error = "cannot write " + path + ": " + image.message;
        return false;
    }
    return true;
}

}  // namespace

bool ReadFrameImage(const std::string& path, FrameImage* out, std::string* error)
{
    std::string ext = Extension(path);
    if (ext == "png")
        return ReadPng(path, out, error);
    if (ext != "tga" && ext != "jpg" && ext != "jpeg") {
        *error = path + ": not a PNG, Targa or JPEG file name (.png, .tga, .jpg)";
        return false;
    }
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
        std::fclose(f);
    else {
        *error = "cannot read " + path;
        return false;
    }
    std::unique_ptr<RasterImage> image(new RasterImage(path.c_str()));
    int w = image->getWidth(), h = image->getHeight();
    if (w <= 0 || h <= 0 || !SizeOk(w, h)) {
        *error = "cannot read " + path + ": not a readable " + (ext == "tga" ? "Targa" : "JPEG") + " image";
        return false;
    }
    out->width = w;
    out->height = h;
    out->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            unsigned char* d = &out->rgba[(static_cast<size_t>(r) * w + x) * 4];
            // JPEG images hold the picture's top line in the last row; the
            // Targa reader keeps the file's row order, which ImageMagick and
            // our writer store from the top.
            int y = ext == "tga" ? r : h - 1 - r;
            if (image->getKind() == 1) {
                image->getPixelRGBA(x, y, d);
            } else if (image->getKind() == 0) {
                image->getPixelRGB(x, y, d);
            } else {
                ColorRGBA c;
                image->getPixelColor(x, y, &c);
                const float v[4] = {c.r, c.g, c.b, c.a};
                for (int k = 0; k < 4; ++k)
                    d[k] = static_cast<unsigned char>(v[k] <= 0 ? 0 : v[k] >= 1 ? 255 : v[k] * 255 + 0.5f);
            }
        }
    return true;
}

bool WriteFrameImage(const std::string& path, const FrameImage& f, std::string* error)
{
    return WriteFrameImageAs(path, path, f, error);
}

bool WriteFrameImageAs(const std::string& path, const std::string& name, const FrameImage& f, std::string* error)
{
    std::string ext = Extension(name);
    if (ext == "png")
        return WritePng(path, f, error);
    if (ext != "tga" && ext != "jpg" && ext != "jpeg") {
        *error = name + ": the output must end in .png, .tga or .jpg";
        return false;
    }
    const bool jpeg = ext != "tga";
    std::unique_ptr<RasterImage> image(
        new RasterImage(f.width, f.height, jpeg ? 3 : 4, 8, path.c_str(), 0, false));
    for (int r = 0; r < f.height; ++r)
        for (int x = 0; x < f.width; ++x) {
            const unsigned char* s = &f.rgba[(static_cast<size_t>(r) * f.width + x) * 4];
            // The writers take the pixel memory as blue, green, red (, alpha).
            const unsigned char bgra[4] = {s[2], s[1], s[0], s[3]};
            int y = f.height - 1 - r;
            if (jpeg)
                image->setPixelRGB(x, y, bgra);
            else
                image->setPixelRGBA(x, y, bgra);
        }
    int rc = jpeg ? image->writeJPEG(path.c_str(), 90) : image->writeTarga(path.c_str(), 1.0);
    if (rc != 0) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}
