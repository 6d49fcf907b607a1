// Whole files read and written by tests, and the paths of the test data.
#pragma once

#include <string>
#include <vector>

namespace dmxtest {

// The bytes of a file; empty when it cannot be read.
std::string ReadFileText(const std::string& path);
std::vector<unsigned char> ReadFileBytes(const std::string& path);

// Writes the bytes, making the file's folders first; false when it fails.
bool WriteFileText(const std::string& path, const std::string& bytes);
bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// A path inside the tests' data folder, as "artwork/three-paths.ai".
std::string TestDataPath(const std::string& relative);
// A path inside the repository, as "examples/demo.qrp".
std::string SourcePath(const std::string& relative);

}  // namespace dmxtest
