/*
 * Compares two picture files by running ImageMagick's identify and compare through the shell and
 * parsing what they print. Both sizes are read and matched first, so compare runs only on pictures
 * of one size. Each failure returns early with compared still false and the reason in error, which
 * the gtest wrapper turns into a test failure.
 */
#include "tests/support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/Command.h"

namespace dmxtest {

namespace {

// The width and height of the file's first picture, read whole; false with the reason when it
// cannot be read.
bool PictureSize(const std::string& path, int* width, int* height, std::string* error)
{
    std::string out;
    const int status = RunCommand("identify -format '%w %h\\n' " + ShellQuoted(path), &out);
    char extra = 0;
    // A file of several pictures prints a line for each; only the first is parsed, so 2 and 3
    // conversions both pass.
    if (status != 0 || std::sscanf(out.c_str(), "%d %d%c", width, height, &extra) < 2 || *width <= 0 ||
        *height <= 0) {
        *error = path + " is not a picture ImageMagick reads (identify: status " + std::to_string(status) +
                 ", \"" + out + "\")";
        return false;
    }
    return true;
}

}  // namespace

PictureComparison ComparePictures(const std::string& a, const std::string& b, double fuzzPercent)
{
    PictureComparison result;
    int wa = 0, ha = 0, wb = 0, hb = 0;
    if (!PictureSize(a, &wa, &ha, &result.error) || !PictureSize(b, &wb, &hb, &result.error))
        return result;
    if (wa != wb || ha != hb) {
        result.error = "the sizes differ: " + a + " is " + std::to_string(wa) + " x " + std::to_string(ha) + ", " +
                       b + " is " + std::to_string(wb) + " x " + std::to_string(hb);
        return result;
    }
    char fuzz[48] = "";
    // The trailing space parts the option from the first path: 2.5 gives "-fuzz 2.5% ", and 0
    // leaves the option out.
    if (fuzzPercent > 0.0)
        std::snprintf(fuzz, sizeof fuzz, "-fuzz %g%% ", fuzzPercent);
    std::string out;
    // 0: the same, 1: they differ, anything else: an error.
    const int status = RunCommand(
        std::string("compare -metric AE ") + fuzz + ShellQuoted(a) + " " + ShellQuoted(b) + " null:", &out);
    char* end = nullptr;
    const double count = std::strtod(out.c_str(), &end);
    // Text left after the number means a message was mixed in, so it is refused. The negated test
    // also catches NaN, and the cast keeps width times height from overflowing int.
    if ((status != 0 && status != 1) || out.empty() || *end != '\0' || !(count >= 0.0) ||
        count > static_cast<double>(wa) * ha) {
        result.error = "compare gave no count for " + a + " and " + b + " (status " + std::to_string(status) +
                       ", \"" + out + "\")";
        return result;
    }
    result.compared = true;
    result.differing = static_cast<long long>(count + 0.5);
    result.width = wa;
    result.height = ha;
    return result;
}

long long DifferingPixelsOf(const std::string& a, const std::string& b, double fuzzPercent)
{
    const PictureComparison c = ComparePictures(a, b, fuzzPercent);
    if (!c.compared) {
        ADD_FAILURE() << "the pictures cannot be compared: " << c.error;
        return -1;
    }
    return c.differing;
}

}  // namespace dmxtest
