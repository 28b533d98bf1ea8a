// KRO.TXT, the plain-text list of keys and commands that the editor's help
// screen sends the user to: it lies beside the built program as the source
// holds it, it is plain text, and it lists every command of the shell's help
// and every key of the README's table of editor keys; both name every key of
// the editor's binding table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "edit.h"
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

// The keys named in the first column of the README's table of editor keys:
// the column cut at ", " and " or ", what stands in parentheses left out.
std::vector<std::string> ReadmeEditorKeys()
{
    std::istringstream lines(ReadFileBytes(std::string(KRO_SOURCE_DIR) + "/README.md"));
    std::string line;
    while (std::getline(lines, line) && line != "| key | action |") {
    }
    std::getline(lines, line);  // the rule under the header
    std::vector<std::string> keys;
    while (std::getline(lines, line) && line.compare(0, 2, "| ") == 0) {
        std::string column = line.substr(2, line.find(" |", 2) - 2);
        for (size_t open = column.find(" ("); open != std::string::npos; open = column.find(" ("))
            column.erase(open, column.find(')', open) + 1 - open);
        for (const char* separator : {" or ", ", "})
            for (size_t at = column.find(separator); at != std::string::npos; at = column.find(separator))
                column.replace(at, std::strlen(separator), "|");
        std::istringstream names(column);
        for (std::string name; std::getline(names, name, '|');)
            keys.push_back(name);
    }
    return keys;
}

// The key column of KRO.TXT's list of editor keys, in lower case: the first
// words of each entry of the section "The map editor", before its description.
std::string KroTxtEditorKeys()
{
    std::istringstream lines(ReadFileBytes(BesideTheProgram()));
    std::string line;
    while (std::getline(lines, line) && line != "The map editor") {
    }
    std::getline(lines, line);  // the title's underline
    std::string keys;
    while (std::getline(lines, line) && line.compare(0, 5, "-----") != 0) {
        if (line.size() > 4 && line.compare(0, 4, "    ") == 0 && line[4] != ' ')
            keys += " " + line.substr(4, 23) + " ";
    }
    for (char& c : keys)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return keys;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Separator(char c)
{
    return c == ' ' || c == ',';
}

// True when the lower-case list of key names (each between spaces or commas)
// holds `key` as a name of its own, whatever the case.
bool ListsKey(const std::string& listed, const std::string& name)
{
    const std::string key = Lower(name);
    for (size_t at = listed.find(key); at != std::string::npos; at = listed.find(key, at + 1))
        if (at > 0 && at + key.size() < listed.size() && Separator(listed[at - 1]) &&
            Separator(listed[at + key.size()]))
            return true;
    return false;
}

// The same, where a key of one character may also lie in a range such as "1 to 9".
bool ListsKeyOrRange(const std::string& listed, const std::string& name)
{
    if (ListsKey(listed, name))
        return true;
    if (name.size() != 1)
        return false;
    const char key = Lower(name)[0];
    for (size_t at = listed.find(" to "); at != std::string::npos; at = listed.find(" to ", at + 1))
        if (at >= 2 && at + 5 < listed.size() && Separator(listed[at - 2]) && Separator(listed[at + 5]) &&
            listed[at - 1] <= key && key <= listed[at + 4])
            return true;
    return false;
}

// The help screen names KRO.TXT for what it does not list itself: every key of
// the README's table is in KRO.TXT's list of editor keys, as a name of its own
// (between spaces or commas), whatever the case.
TEST(KroTxt, ListsEveryKeyOfTheReadmesEditorTable)
{
    const std::vector<std::string> keys = ReadmeEditorKeys();
    ASSERT_GE(keys.size(), 60u) << "the README's table was not found";
    const std::string listed = KroTxtEditorKeys();
    ASSERT_FALSE(listed.empty());
    for (const std::string& key : keys)
        EXPECT_TRUE(ListsKey(listed, key)) << "\"" << key << "\" is not in KRO.TXT's editor keys";
}

// Every key of the editor's binding table is in the README's table of editor
// keys and in KRO.TXT's list, by the name the binding gives it.
TEST(KroTxt, TheReadmeAndKroTxtNameEveryKeyOfTheEditorsBindings)
{
    std::string readme = ",";
    for (const std::string& key : ReadmeEditorKeys())
        readme += " " + Lower(key) + ",";
    const std::string kroTxt = KroTxtEditorKeys();
    ASSERT_GE(EditorKeyBindings().size(), 60u);
    for (const KeyBinding& b : EditorKeyBindings()) {
        EXPECT_TRUE(ListsKeyOrRange(readme, b.name)) << "\"" << b.name << "\" is not in the README's editor keys";
        EXPECT_TRUE(ListsKeyOrRange(kroTxt, b.name)) << "\"" << b.name << "\" is not in KRO.TXT's editor keys";
    }
}

}  // namespace
