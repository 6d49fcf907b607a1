// A project's image-file thumbnails survive the host's round trips: read, flattened, taken up
// again and flattened once more, the thumbnail's lines are the ones the project had, byte for
// byte.  The thumbnail is a JPEG ImageMagick made.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The thumbnail lines of the first image file of a project or flat file: from "ThumbnailSize"
// through the count and the JPEG's bytes; empty when there are none.
std::string ThumbnailLines(const std::string& data)
{
    const size_t size = data.find("ThumbnailSize");
    const std::string keyword = "JPEGBinaryThumbnail";
    const size_t jpeg = data.find(keyword, size == std::string::npos ? data.size() : size);
    if (size == std::string::npos || jpeg == std::string::npos)
        return "";
    const size_t countAt = data.find_first_not_of(" \n", jpeg + keyword.size());
    const size_t countEnd = data.find('\n', countAt);
    if (countAt == std::string::npos || countEnd == std::string::npos)
        return "";
    const long count = std::atol(data.substr(countAt, countEnd - countAt).c_str());
    if (count <= 0 || countEnd + 1 + static_cast<size_t>(count) > data.size())
        return "";
    const std::string sizeLine = data.substr(size, data.find('\n', size) - size);
    return sizeLine + "\n" + keyword + "\n" + std::to_string(count) + "\n" + data.substr(countEnd + 1, count);
}

class DmxhostThumbnails : public DmxhostFolderTest {
protected:
    DmxhostThumbnails() : DmxhostFolderTest("dmxthumbs") {}
};

TEST_F(DmxhostThumbnails, AnImageFilesThumbnailIsKeptByteForByteThroughFlattenAndResetup)
{
    std::string out;
    ASSERT_EQ(0, Shell("mkdir out && convert -size 64x48 gradient:red-blue bricks.tga && "
                       "convert bricks.tga -resize '37x32!' -quality 85 thumb.jpg",
                       &out))
        << out;
    const std::string jpeg = ReadPath(dir + "/thumb.jpg");
    ASSERT_GT(jpeg.size(), 100u);

    // The ball's red material takes a colour map of the image file, which carries the
    // thumbnail as the effect writes one: its size, the binary JPEG's length, the bytes.
    const std::string files =
        "  begin ImageFile\n   name \"bricksFile\"\n   image \"" + dir +
        "/bricks.tga\"\n   ThumbnailSize 37 32\n   JPEGBinaryThumbnail\n   " + std::to_string(jpeg.size()) + "\n" +
        jpeg +
        "\n  end ImageFile\n"
        "  begin ImageMap\n   name \"bricks\"\n   imageFile \"bricksFile\"\n  end ImageMap\n";
    std::string project = ReadPath(dmxtest::TestDataPath("host/sphere.qrp"));
    const size_t red = project.find("  begin MaterialX\n\n   name \"Demo Red\"");
    ASSERT_NE(std::string::npos, red);
    project.insert(red, files);
    const size_t flag = project.find("   colorMapFlag 0\n", red + files.size());
    ASSERT_NE(std::string::npos, flag);
    project.replace(flag, 18, "   colorMapFlag 1\n   colorMap \"bricks\"\n");
    std::ofstream(dir + "/bricks.qrp", std::ios::binary) << project;
    const std::string expected = ThumbnailLines(project);
    ASSERT_FALSE(expected.empty());

    ASSERT_EQ(0, Run("--project bricks.qrp resetup flatten out/once.flat resetup flatten out/twice.flat", &out))
        << out;
    for (const char* written : {"out/once.flat", "out/twice.flat"}) {
        SCOPED_TRACE(written);
        const std::string data = ReadPath(dir + "/" + written);
        ASSERT_NE(std::string::npos, data.find("\"bricksFile\"")) << "the image file was not written";
        const std::string lines = ThumbnailLines(data);
        EXPECT_TRUE(lines == expected) << "the thumbnail's lines, " << lines.size() << " bytes, are not the "
                                       << expected.size() << " the project had";
    }
}

}  // namespace
