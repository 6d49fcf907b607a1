#include "document/DimenEditorPrefs.h"

#include <cstring>

namespace {
bool realtimeSliders = true;

std::string LastChars(const char* path)
{
    size_t n = std::strlen(path);
    return n > 255 ? std::string(path + n - 255) : std::string(path);
}
} // namespace

void DimenEditorPrefs::addRecentProject(const char* path)
{
    if (!path)
        return;
    std::string p = LastChars(path);
    for (size_t i = 0; i < recentProjects.size(); ++i)
        if (recentProjects[i] == p) {
            recentProjects.erase(recentProjects.begin() + static_cast<long>(i));
            break;
        }
    recentProjects.insert(recentProjects.begin(), p);
    if (recentProjects.size() > 10)
        recentProjects.resize(10);
}

void DimenEditorPrefs::appendRecentProject(const char* path)
{
    if (path && recentProjects.size() < 10)
        recentProjects.push_back(LastChars(path));
}

void SetRealtimeSliders(bool on)
{
    realtimeSliders = on;
}

bool RealtimeSliders()
{
    return realtimeSliders;
}
