/*
 * Reads and writes whole files as raw bytes and builds paths from DMX_TEST_DATA; the byte-vector
 * versions go through the text ones, so both treat failures alike.
 */
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace dmxtest {

std::string ReadFileText(const std::string& path)
{
    // A file that does not open leaves the iterators at their end, giving an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
    std::string bytes = ReadFileText(path);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool WriteFileText(const std::string& path, const std::string& bytes)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    // A bare file name has no parent folder to make.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so fail() afterwards also reports a write that only fails then,
    // as on a full disk.
    out.close();
    return !out.fail();
}

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    return WriteFileText(path, std::string(bytes.begin(), bytes.end()));
}

std::string TestDataPath(const std::string& relative)
{
    return std::string(DMX_TEST_DATA) + "/" + relative;
}

std::string SourcePath(const std::string& relative)
{
    return std::string(DMX_TEST_DATA) + "/../../" + relative;
}

}  // namespace dmxtest
