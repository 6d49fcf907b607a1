/*
 * Swaps an environment variable on construction and restores it on destruction; had_ tells an
 * empty old value from an unset one.
 */
#include "tests/support/ScopedEnv.h"

#include <cstdlib>

namespace dmxtest {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    if (const char* old = std::getenv(name)) {
        had_ = true;
        // Copied now, as setenv may invalidate getenv's pointer.
        old_ = old;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

}  // namespace dmxtest
