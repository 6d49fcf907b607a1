/*
 * Gives the process its own temporary folder, points the user folders into it and writes input
 * files there. UseScratchHome and WriteInput both reach it through ScratchFolder(), so whichever
 * runs first creates it.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/UserFolders.h"

namespace fuzz {

namespace {

void RemoveScratchFolder()
{
    const std::string command = "rm -rf '" + ScratchFolder() + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "fuzz: cannot remove %s\n", ScratchFolder().c_str());
}

}  // namespace

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp; mkdtemp then replaces the six X's in place.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/dmxfuzzXXXXXX";
        if (!mkdtemp(&pattern[0])) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        return pattern;
    }();
    // Registered after the folder string is constructed: exit work runs in reverse order, so the
    // string still exists when the handler reads it.
    static const bool removedAtExit = std::atexit(RemoveScratchFolder) == 0;
    (void)removedAtExit;
    return folder;
}

void UseScratchHome()
{
    const std::string& root = ScratchFolder();
    // On a repeated call mkdir fails because the folders exist, which changes nothing.
    for (const char* sub : {"/config", "/Documents", "/plugin"})
        mkdir((root + sub).c_str(), 0700);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").c_str(), 1);
    ResetPluginFolderCache();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::abort();
    }
    // An empty input may come with a null pointer, so nothing is written and the file stays empty.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::perror(path.c_str());
        std::abort();
    }
    std::fclose(file);
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchFolder() + "/" + name;
    WriteFile(path, data, size);
    return path;
}

}  // namespace fuzz
