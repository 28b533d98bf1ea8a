// KRO.TXT, the plain-text list of keys and commands that the editor's help
// screen sends the user to: it lies beside the built program as the source
// holds it, it is plain text, and it lists every command of the shell's help.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "kro_run.h"

namespace {

std::string BesideTheProgram()
{
    return (std::filesystem::path(KRO_BINARY).parent_path() / "KRO.TXT").string();
}

TEST(KroTxt, LiesBesideTheProgramAsPlainText)
{
    const std::string text = ReadFileBytes(BesideTheProgram());
    ASSERT_FALSE(text.empty()) << BesideTheProgram() << " is missing";
    EXPECT_EQ(text, ReadFileBytes(std::string(KRO_SOURCE_DIR) + "/KRO.TXT"));
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        number++;
        EXPECT_LE(line.size(), 79u) << "line " << number;
        for (char c : line)
            EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "line " << number << " holds byte " << int(uint8_t(c));
    }
}

// Each line of the shell's "?" names a command and its arguments before "--";
// KRO.TXT names them the same way.
TEST(KroTxt, ListsEveryCommandOfTheShellsHelp)
{
    const std::string text = ReadFileBytes(BesideTheProgram());
    const std::string dir = MakeScratchDir();
    KroRun run = RunKro(dir, {"-w", FreedoomPath}, "?\nq\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    int commands = 0;
    while (std::getline(lines, line)) {
        size_t dashes = line.find(" -- ");
        if (dashes == std::string::npos)
            continue;
        const std::string prompt = "[? for help]> ";
        size_t start = line.compare(0, prompt.size(), prompt) == 0 ? prompt.size() : 0;
        std::string command = line.substr(start, line.find_last_not_of(' ', dashes) + 1 - start);
        if (command.empty())
            continue;
        commands++;
        EXPECT_NE(text.find("    " + command + " "), std::string::npos) << command;
    }
    EXPECT_EQ(commands, 18);
}

}  // namespace
