// Frame files of dmxhost.
#include "tools/dmxhost/image_files.h"

#include <png.h>

#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "images/RasterImage.h"

namespace {

// Reads PNG, Targa and JPEG files into 8-bit RGBA, and writes frames in the same formats. The
// extension picks the path: PNG goes through libpng, the other two through RasterImage. Writing
// pulls rows from a FrameRows one at a time, from row 0 up; PNG needs room for one row, the others
// for the whole picture. WriteFrameFileWhole writes beside the wanted name and renames only after
// success, so a failed write leaves an earlier file of that name as it was.
const int kMaxSide = 30000;
// Both limits are needed: 30000 by 30000 keeps to the side limit but has 900 million pixels, over
// the 268435456 allowed here.
const long long kMaxPixels = 1LL << 28;

// Gives the text after the last dot in lower case, or nothing when that dot belongs to a
// directory: out.d/frame has no extension, out.d/A.PNG gives png.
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
    // The size is known from the header, so an oversized image is refused before its pixels get
    // memory. The read state is still open here and has to be freed.
    if (!SizeOk(image.width, image.height)) {
        png_image_free(&image);
        *error = path + ": the image is too large or empty";
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. libpng then converts grey, palette and 16-bit files to
    // this layout.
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

// PngError writes up to this many bytes into the error pointer's text, so a buffer handed to
// WritePngRows must be at least this large.
constexpr size_t kPngMessage = 200;

// libpng's errors leave its frames by longjmp, with the message kept in the error pointer's text.
void PngError(png_structp png, png_const_charp message)
{
    char* text = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(text, kPngMessage, "%s", message ? message : "libpng failed");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp)
{
}

// Writes the rows one by one through line (width * 4 bytes).  This frame holds only plain data:
// libpng's errors come back here by longjmp.
bool WritePngRows(std::FILE* file, const FrameRows* rows, unsigned char* line, char* text)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, text, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(text, kPngMessage, "libpng could not start (out of memory)");
        return false;
    }
    // png and info are set before setjmp and not changed between it and a later error, so they
    // still hold their values when libpng jumps back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rows->width), static_cast<png_uint_32>(rows->height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (int y = 0; y < rows->height; ++y) {
        rows->row(y, line);
        png_write_row(png, line);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(const std::string& path, const FrameRows& rows, std::string* error)
{
    // Owned by this frame and not by WritePngRows, where a longjmp would skip its destructor. It
    // is allocated before fopen, so a failed allocation leaves no file open.
    std::vector<unsigned char> line(static_cast<size_t>(rows.width) * 4);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    char text[kPngMessage] = "";
    // Cleared so that a value found after a failure was set during this write and not by an
    // earlier call.
    errno = 0;
    bool ok = WritePngRows(file, &rows, line.data(), text);
    // libpng says only "Write Error" when the file refuses bytes: the system says why.
    if (!ok && errno != 0)
        std::snprintf(text, sizeof text, "%s", std::strerror(errno));
    // fclose writes out what is still buffered, so a full disk may show only here; an earlier
    // failure keeps its message.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        std::snprintf(text, sizeof text, "%s", std::strerror(errno));
    }
    if (!ok)
        *error = "cannot write " + path + ": " + text;
    return ok;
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
        *error = "cannot read " + path + ": not a readable " + (ext == "tga" ? "Targa" : "JPEG") +
                 " image (it is damaged, cut short, or of another kind)";
        return false;
    }
    out->width = w;
    out->height = h;
    // Filled with 255 so that alpha is opaque where a pixel read sets only the colours.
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
                // Clamps to 0 and 1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
                for (int k = 0; k < 4; ++k)
                    d[k] = static_cast<unsigned char>(v[k] <= 0 ? 0 : v[k] >= 1 ? 255 : v[k] * 255 + 0.5f);
            }
        }
    return true;
}

bool WriteFrameFileWhole(const std::string& name, const FrameRows& rows, std::string* error)
{
    const std::string part = name + ".part";
    error->clear();
    bool wrote = false;
    try {
        // name goes along because the format comes from its extension: out.png.part alone would
        // give part, which is refused.
        wrote = WriteFrameImageAs(part, name, rows, error);
    } catch (const std::bad_alloc&) {
        std::remove(part.c_str());
        throw;
    }
    if (wrote && std::rename(part.c_str(), name.c_str()) == 0)
        return true;
    // Saved before std::remove, which may change errno.
    const int reason = errno;
    std::remove(part.c_str());
    if (error->empty())
        *error = "cannot write " + name + ": " + std::strerror(reason);
    // The writers name the file they wrote: the one beside the name.
    const size_t at = error->find(part);
    if (at != std::string::npos)
        error->replace(at, part.size(), name);
    return false;
}

// In bytes: a 1920 by 1080 frame needs 7680 as PNG and 8294400 otherwise. The leading 4.0 makes
// the product a double, so large sides do not overflow int.
double FrameWriterMemory(const std::string& name, int width, int height)
{
    return Extension(name) == "png" ? 4.0 * width : 4.0 * width * height;
}

bool WriteFrameImageAs(const std::string& path, const std::string& name, const FrameRows& rows, std::string* error)
{
    std::string ext = Extension(name);
    if (ext == "png")
        return WritePng(path, rows, error);
    if (ext != "tga" && ext != "jpg" && ext != "jpeg") {
        *error = name + ": the output must end in .png, .tga or .jpg";
        return false;
    }
    const bool jpeg = ext != "tga";
    std::unique_ptr<RasterImage> image(
        new RasterImage(rows.width, rows.height, jpeg ? 3 : 4, 8, path.c_str(), 0, false));
    std::vector<unsigned char> line(static_cast<size_t>(rows.width) * 4);
    for (int r = 0; r < rows.height; ++r) {
        rows.row(r, line.data());
        for (int x = 0; x < rows.width; ++x) {
            const unsigned char* s = &line[static_cast<size_t>(x) * 4];
            // The writers take the pixel memory as blue, green, red (, alpha).
            const unsigned char bgra[4] = {s[2], s[1], s[0], s[3]};
            // Rows are stored in reverse order: with height 1080, row 0 goes to y = 1079.
            int y = rows.height - 1 - r;
            if (jpeg)
                image->setPixelRGB(x, y, bgra);
            else
                image->setPixelRGBA(x, y, bgra);
        }
    }
    std::string failure;
    const int rc = jpeg ? image->writeJPEG(path.c_str(), 90, &failure)
                        : image->writeTarga(path.c_str(), 1.0, &failure);
    if (rc == 0)
        return true;
    // The writers say "Unable to write PATH: REASON"; frames say it as the PNG writer does.
    const std::string said = "Unable to write " + path + ": ";
    *error = "cannot write " + path + ": " +
             (failure.compare(0, said.size(), said) == 0 ? failure.substr(said.size()) : failure);
    return false;
}
