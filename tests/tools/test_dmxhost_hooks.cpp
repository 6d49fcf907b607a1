// The effect started as dmxhost starts it installs every hook of the architecture notes' start-up
// table, and the hooks it reports are the ones the table names.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kSource = std::string(DMX_TEST_DATA) + "/../..";

// The hook names (in backticks, each a Set... or Install... setter) of the first table of the
// notes' hooks section: the hooks installed at start-up.
std::set<std::string> StartUpTableHooks()
{
    const std::string text = dmxtest::ReadFileText(kSource + "/docs/architecture.md");
    std::set<std::string> names;
    const size_t section = text.find("## Hooks");
    if (section == std::string::npos)
        return names;
    std::istringstream lines(text.substr(section));
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line)) {
        const bool row = !line.empty() && line[0] == '|';
        if (inTable && !row)
            break;
        if (!row)
            continue;
        inTable = true;
        // The second column.
        const size_t first = line.find(" | ");
        const size_t second = first == std::string::npos ? first : line.find(" | ", first + 3);
        if (second == std::string::npos)
            continue;
        const std::string column = line.substr(first + 3, second - first - 3);
        for (size_t open = column.find('`'); open != std::string::npos; open = column.find('`', open + 1)) {
            const size_t close = column.find('`', open + 1);
            if (close == std::string::npos)
                break;
            const std::string name = column.substr(open + 1, close - open - 1);
            if (name.rfind("Set", 0) == 0 || name.rfind("Install", 0) == 0)
                names.insert(name);
            open = close;
        }
    }
    return names;
}

class DmxhostHooks : public DmxhostFolderTest {
protected:
    DmxhostHooks() : DmxhostFolderTest("dmxhooks") {}
};

TEST_F(DmxhostHooks, EveryHookOfTheStartUpTableIsInstalledBeforeAnyInstance)
{
    const std::set<std::string> table = StartUpTableHooks();
    ASSERT_GE(table.size(), 20u) << "the notes' start-up table was not found";

    std::string out;
    const int status = Run("hooks", &out);
    std::set<std::string> installed, missing;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("hook ", 0) != 0)
            continue;
        const size_t colon = line.find(": ");
        ASSERT_NE(std::string::npos, colon) << line;
        const std::string name = line.substr(5, colon - 5);
        (line.compare(colon + 2, std::string::npos, "installed") == 0 ? installed : missing).insert(name);
    }
    EXPECT_EQ(0, status) << out;
    EXPECT_TRUE(missing.empty()) << out;
    for (const std::string& name : table)
        EXPECT_TRUE(installed.count(name)) << name << " of the table is not reported installed\n" << out;
    for (const std::string& name : installed)
        EXPECT_TRUE(table.count(name)) << name << " is installed but missing from the table";
}

}  // namespace
