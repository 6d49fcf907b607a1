/*
 * Runs shell commands for tests, handing back the exit status and the trimmed output, and quotes
 * text so that the shell reads it as one word.
 */
#include "tests/support/Command.h"

#include <sys/wait.h>

#include <cstdio>

namespace dmxtest {

int RunCommand(const std::string& command, std::string* output)
{
    output->clear();
    // The parentheses make the redirection cover the whole command, not just its last part.
    FILE* p = popen(("(" + command + ") 2>&1").c_str(), "r");
    if (!p)
        return -1;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        output->append(buffer, n);
    const int status = pclose(p);
    const size_t first = output->find_first_not_of(" \t\r\n");
    const size_t last = output->find_last_not_of(" \t\r\n");
    *output = first == std::string::npos ? std::string() : output->substr(first, last - first + 1);
    // A command ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace dmxtest
