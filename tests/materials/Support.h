// Reading and writing scene text through a temporary file for the tests of
// cameras, materials and image maps.
#pragma once

#include <string>

#include "scene/SceneRecord.h"

class SceneX;

namespace mattest {

// A unique path in the temporary folder.
std::string TempPath(const char* stem);
void WriteFileText(const std::string& path, const std::string& text);
std::string ReadFileText(const std::string& path);

// Reads "begin SceneX ... end SceneX" text into the scene: 0, or the first
// failing command's result.
int ReadSceneText(SceneX* scene, const std::string& text);
// The scene's block as written by a file stream.
std::string WriteSceneText(SceneX* scene);
// The block of one record ("begin <tag>" ... "end <tag>").
std::string WriteRecordText(SceneRecord* record);

}  // namespace mattest
