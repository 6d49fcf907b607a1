// Two picture files compared pixel by pixel by ImageMagick ("compare -metric AE").  A comparison
// holds only when both files are pictures ImageMagick reads whole, of one size, and compare
// answers with a count: a missing or damaged file, or a picture that is a part of the other
// (which compare would search for and find at no difference), is an error and never a count.
#pragma once

#include <string>

namespace dmxtest {

struct PictureComparison {
    // Both read, of one size, and counted.
    bool compared = false;
    // The pixels whose colours lie further apart than the fuzz (when compared).
    long long differing = 0;
    // The size of both (when compared).
    int width = 0, height = 0;
    // Why the pictures were not compared.
    std::string error;
};

// Compares the picture files (paths as the process sees them); fuzzPercent is how far apart, in
// percent of the full range, two colours may lie and still count as the same.
PictureComparison ComparePictures(const std::string& a, const std::string& b, double fuzzPercent = 0.0);

// The count of differing pixels of two pictures of one size; when they cannot be compared the
// running test fails, naming the files and why, and the answer is -1.
long long DifferingPixelsOf(const std::string& a, const std::string& b, double fuzzPercent = 0.0);

}  // namespace dmxtest
