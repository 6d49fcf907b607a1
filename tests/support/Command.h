// Shell commands run by tests: their exit status and what they print.
#pragma once

#include <string>

namespace dmxtest {

// Runs the command with sh; its exit status (-1 when it did not end by itself) and, in output,
// what it printed on its output and error streams together, without surrounding white space.
int RunCommand(const std::string& command, std::string* output);

// The text in single quotes for the shell.
std::string ShellQuoted(const std::string& text);

}  // namespace dmxtest
