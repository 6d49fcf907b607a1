// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Owns one uniquely named directory from construction to destruction; path_ stays empty if it
// could not be created.
class CoreTempFolder {
public:
    CoreTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dmxcoreXXXXXX").string();
        // mkdtemp replaces the six trailing X characters in place, so it needs a writable buffer.
        if (char* made = mkdtemp(pattern.data()))
            path_ = made;
    }
    ~CoreTempFolder()
    {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);  // links are removed, not followed
    }
    // A copy would remove the same folder while the other object still uses it.
    CoreTempFolder(const CoreTempFolder&) = delete;
    CoreTempFolder& operator=(const CoreTempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file (creating its folders).
    static void Write(const std::string& file, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // Binary mode keeps the bytes exact, and an existing file is replaced.
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened yields an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // Copied before the change below, because setenv or unsetenv may invalidate the pointer
        // from getenv.
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        // A null value removes the variable for the scope.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    // Tells a variable that was unset from one that was set to an empty string.
    bool had_ = false;
};
