// Installing: the install rules into a private prefix, the manual pages, the
// desktop entry and the AppStream metadata checked with their own tools, the
// installed program started from another folder, and the Debian package.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "kro.h"
#include "kro_run.h"
#include "platform/files.h"

namespace {

// Every file the install rules put under the prefix.
constexpr const char* InstalledFiles[] = {
    "bin/kro",
    "bin/kro-bsp",
    "share/doc/kro/KRO.TXT",
    "share/doc/kro/README.md",
    "share/man/man1/kro.1.gz",
    "share/man/man1/kro-bsp.1.gz",
    "share/man/man5/kro.ini.5.gz",
    "share/applications/kro.desktop",
    "share/icons/hicolor/scalable/apps/kro.svg",
    "share/metainfo/kro.metainfo.xml",
};
constexpr const char* ManualPages[] = {"man/kro.1", "man/kro-bsp.1", "man/kro.ini.5"};

// The result of one shell command. The status is the one pclose gives, so 0 means that the command
// ran and succeeded.
struct Command {
    int status;
    std::string output;  // standard output and error output together
};

// The braces group the command, so that 2>&1 covers all of it, even a list or a pipeline. A
// redirection inside the command still comes first for its own part.
Command Shell(const std::string& command)
{
    // The -1 stays if no pipe can be opened, so a caller that checks for 0 sees a failure.
    Command result = {-1, ""};
    FILE* pipe = popen(("{ " + command + "; } 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n = 0;
    // The pipe is read to its end before pclose waits for the command; otherwise a long output
    // could fill the pipe or be cut off. Appending by count keeps zero bytes too.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    // This is a wait status and not the plain exit code: on Linux an exit code of 1 arrives as
    // 256. The tests compare it only with 0.
    result.status = pclose(pipe);
    return result;
}

// The tools come with tools/setup; without one the test fails and says which.
void RequireTools(const std::vector<std::string>& tools)
{
    // command -v only looks the name up and does not start the tool.
    for (const std::string& tool : tools)
        ASSERT_EQ(Shell("command -v " + tool).status, 0) << tool << " is missing: run tools/setup";
}

// Reads from the source tree, not from the installed copy, so a test can compare the two or search
// the unformatted manual pages.
std::string Source(const std::string& name)
{
    return ReadFileBytes(std::string(KRO_SOURCE_DIR) + "/" + name);
}

// Installs the build afresh for each test into a folder of its own, so no test depends on what
// another did to the files, and the system's own folders are not touched.
class InstallTest : public testing::Test {
protected:
    void SetUp() override
    {
        prefix = MakeScratchDir();
        // The --prefix given here takes the place of the one the build was configured with. The
        // single quotes keep folders with spaces in one piece.
        const Command install = Shell("cmake --install '" + std::string(KRO_BUILD_DIR) + "' --prefix '" + prefix + "'");
        ASSERT_EQ(install.status, 0) << install.output;
    }
    void TearDown() override
    {
        RemoveDirTree(prefix.c_str());
        // The extra folders are removed here and not in the tests, so they also go when an
        // assertion ends a test early.
        for (const std::string& d : others)
            RemoveDirTree(d.c_str());
    }
    // Makes another folder and notes it for TearDown. The name is returned as a copy, so it stays
    // valid when a later call makes the vector grow.
    std::string Scratch() { return others.emplace_back(MakeScratchDir()); }

    std::string prefix;
    std::vector<std::string> others;
};

TEST_F(InstallTest, EveryFileIsInstalledAndNothingElse)
{
    for (const char* file : InstalledFiles)
        EXPECT_TRUE(IsRegularFile((prefix + "/" + file).c_str())) << file;
    for (const char* program : {"bin/kro", "bin/kro-bsp"})
        EXPECT_EQ(access((prefix + "/" + program).c_str(), X_OK), 0) << program;
    // Each listed file was found above, so an equal count leaves no room for a file that is not on
    // the list. A new install rule needs a new entry there.
    EXPECT_EQ(FilesIn(prefix).size(), std::size(InstalledFiles));
    EXPECT_EQ(ReadFileBytes(prefix + "/share/doc/kro/KRO.TXT"), Source("KRO.TXT"));
}

TEST_F(InstallTest, ManualPagesRenderWithoutWarnings)
{
    RequireTools({"man", "groff"});
    const std::pair<const char*, const char*> pages[] = {
        {"share/man/man1/kro.1.gz", "kro - Doom II level editor and WAD utility"},
        {"share/man/man1/kro-bsp.1.gz", "kro-bsp - rebuild the node data of Doom II levels"},
        {"share/man/man5/kro.ini.5.gz", "kro.ini - settings files of kro and kro-bsp"},
    };
    const std::string errors = Scratch() + "/errors";
    for (const auto& [page, name] : pages) {
        // Standard error goes to a file of its own here, before Shell could mix it into the
        // output. The fixed width of 80 keeps the name line from being broken on a narrow
        // terminal, which would defeat the search below.
        const Command shown = Shell("MANWIDTH=80 man --warnings -l '" + prefix + "/" + page + "' 2>'" + errors + "'");
        EXPECT_EQ(shown.status, 0) << page;
        // A warning need not change the exit status, so the error file has to be empty as well.
        EXPECT_EQ(ReadFileBytes(errors), "") << page;
        EXPECT_NE(shown.output.find(name), std::string::npos) << page << "\n" << shown.output;
        EXPECT_NE(shown.output.find("KRO " KRO_VERSION), std::string::npos) << page << ": the project's version";
    }
}

// kro(1) and kro.ini(5) name every option of the table, kro(1) every shell
// command that "?" lists and every environment variable the program reads,
// kro-bsp(1) every option of its usage line.
TEST_F(InstallTest, ManualPagesNameEveryOptionCommandAndVariable)
{
    const std::string kro = Source("man/kro.1");
    const std::string ini = Source("man/kro.ini.5");
    auto names = [](const std::string& page, const std::string& word) {
        // In the page's source an option is written with a backslash before its hyphen, and the
        // pattern asks for both. The group at the end wants the word to stop there, so that a
        // short option "e" is not found in a longer one that begins with e.
        return std::regex_search(page, std::regex("\\\\-" + word + "([^a-z0-9]|$)"));
    };
    // The table has no count; an entry of type OPT_END closes it. The short name may be null, the
    // long name is used for each entry before the end.
    for (const OptDesc* opt = options; opt->opt_type != OPT_END; opt++) {
        if (opt->short_name != nullptr)
            EXPECT_TRUE(names(kro, opt->short_name)) << "-" << opt->short_name;
        EXPECT_TRUE(names(kro, opt->long_name)) << "-" << opt->long_name;
        EXPECT_NE(ini.find(".BI " + std::string(opt->long_name) + " "), std::string::npos) << opt->long_name;
    }

    KroRun help = RunKro(Scratch(), {}, "?\nq\n");
    std::smatch command;
    // A command stands at the start of a line, and its "-- to " follows on the same line or, when
    // the entry is wrapped, on an indented next one.
    const std::regex line("\n([A-Z?][A-Za-z\\[\\]]*) [^\n]*(\n +)?-- to ");
    int commands = 0;
    // The search goes on right after the command's name. A match must begin with a newline, so the
    // same entry is not found twice.
    for (auto at = help.output.cbegin(); std::regex_search(at, help.output.cend(), command, line); at = command[1].second) {
        EXPECT_NE(kro.find(command[1].str()), std::string::npos) << command[1];
        commands++;
    }
    // Counting the marks separately shows any entry whose form the pattern does not fit, which
    // would otherwise go unchecked.
    EXPECT_EQ(commands, CountOccurrences(help.output, "-- to ")) << "every command of the list: " << help.output;
    // The lower bound keeps the test from passing on an empty list, where both counts would be 0.
    EXPECT_GE(commands, 19);

    const std::string environment = kro.substr(kro.find(".SH ENVIRONMENT"));
    // The second group is the variable's name. Only names written as literals in the call are
    // found.
    const std::regex read("(getenv|UserFolder)\\(\"([A-Z_]+)\"");
    int variables = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(KRO_SOURCE_DIR) + "/src")) {
        // The text needs a name of its own, because the regex iterator keeps pointing into it for
        // the whole loop.
        const std::string code = ReadFileBytes(entry.path().string());
        for (std::sregex_iterator it(code.begin(), code.end(), read), end; it != end; ++it, variables++)
            EXPECT_NE(environment.find((*it)[2].str()), std::string::npos) << (*it)[2] << " in " << entry.path();
    }
    EXPECT_GE(variables, 10);

    const std::string bsp = Source("man/kro-bsp.1");
    // A value of 0 for -j is used here to make the program print its usage line.
    KroRun usage = RunProgram(KRO_BSP_BINARY, Scratch(), {"-j", "0"}, "");
    const size_t at = usage.output.find("Usage: kro-bsp");
    // Without the usage line the substr below would be given npos and throw, so the test stops
    // here with the output shown.
    ASSERT_NE(at, std::string::npos) << usage.output;
    const std::string usageLine = usage.output.substr(at, usage.output.find('\n', at) - at);
    // Takes each flag that opens a bracket and is followed by a value, such as "[-j ". The
    // captured text begins with the hyphen, so the search in the page adds only the backslash
    // before it.
    const std::regex flag("\\[(-[a-z]) ");
    int flags = 0;
    for (std::sregex_iterator it(usageLine.begin(), usageLine.end(), flag), end; it != end; ++it, flags++)
        EXPECT_NE(bsp.find(".BI \\" + (*it)[1].str() + " "), std::string::npos) << (*it)[1];
    EXPECT_EQ(flags, 3) << usageLine;
}

TEST_F(InstallTest, DesktopEntryAndMetadataValidate)
{
    RequireTools({"desktop-file-validate", "appstreamcli"});
    const std::string entry = prefix + "/share/applications/kro.desktop";
    const Command desktop = Shell("desktop-file-validate '" + entry + "'");
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    // The validator may print remarks and still succeed, so its output has to be empty too.
    EXPECT_EQ(desktop.output, "");
    const std::string text = ReadFileBytes(entry);
    // The newlines on both sides make each text match a whole line, not part of a longer one.
    for (const char* line : {"\nExec=kro %F\n", "\nTerminal=true\n", "\nMimeType=application/x-doom-wad;\n",
                             "\nCategories=Game;\n", "\nIcon=kro\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // The component is named after its program and desktop entry, as the
    // project has no domain of its own to name it by.
    const std::string metainfo = prefix + "/share/metainfo/kro.metainfo.xml";
    // The --no-net option keeps the check from depending on a connection, and the override lowers
    // that one rule about names to a remark.
    const Command appstream = Shell("appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info '" +
                                    metainfo + "'");
    EXPECT_EQ(appstream.status, 0) << appstream.output;
    EXPECT_NE(ReadFileBytes(metainfo).find("<release version=\"" KRO_VERSION "\""), std::string::npos)
        << "the project's version";
}

// From a folder of its own, the installed program and the one in the build
// folder read the user's settings and KRO.INI, find KRO.TXT and their font
// (the editor opened and left), and reach the prompt; -d logs what was read.
TEST_F(InstallTest, InstalledProgramRunsFromAnotherFolder)
{
    char realPrefix[4096];
    // The scratch folder may be reached through a symbolic link, while the log is expected to name
    // the resolved path. The help file's path is therefore built from the resolved prefix, and
    // from the canonical build folder for the second program.
    ASSERT_NE(realpath(prefix.c_str(), realPrefix), nullptr);
    const std::string buildDir = std::filesystem::canonical(KRO_BINARY).parent_path().string();
    const std::pair<std::string, std::string> programs[] = {
        {prefix + "/bin/kro", std::string(realPrefix) + "/share/doc/kro/KRO.TXT"},
        {KRO_BINARY, buildDir + "/KRO.TXT"},
    };
    for (const auto& [program, helpFile] : programs) {
        // Each program gets new folders, so the log and settings of the first cannot pass for
        // those of the second.
        const std::string run = Scratch();
        const std::string config = Scratch();
        ASSERT_TRUE(MakeDirectories((config + "/kro").c_str()));
        WriteFileBytes(config + "/kro/kro.ini", "walltexture = USERWALL\n");
        WriteFileBytes(run + "/KRO.INI", "zoom = 4\n");
        // The key script holds a single Esc, which leaves the editor that the command "e 1" opens.
        WriteFileBytes(run + "/keys.txt", KeyLine(0x011B));
        KroRun kro = RunProgram(program, run, {"-d"}, "e 1\nq\n",
                                {"XDG_CONFIG_HOME=" + config, "KRO_KEYSCRIPT=keys.txt"});
        EXPECT_EQ(kro.exitCode, 0) << kro.output;
        const size_t user = kro.output.find("Default wall texture: USERWALL.\n");
        const size_t folder = kro.output.find("Initial zoom factor: 4.\n");
        // The user's settings have to be read before the KRO.INI of the current folder, and the
        // order of the two messages shows it.
        EXPECT_LT(user, folder) << kro.output;
        EXPECT_NE(kro.output.find("Switching to graphics mode"), std::string::npos) << kro.output;
        // One prompt takes "e 1" and the second, after the editor has closed, takes "q".
        EXPECT_EQ(CountOccurrences(kro.output, "[? for help]> "), 2) << kro.output;
        const std::string log = ReadFileBytes(run + "/KRO.LOG");
        for (const std::string& line : {": Settings read from " + config + "/kro/kro.ini\n",
                                        std::string(": Settings read from KRO.INI\n"),
                                        ": Keys and commands in " + helpFile + "\n"})
            EXPECT_NE(log.find(line), std::string::npos) << program << ": " << line << log;
    }
}

// The package of tools/package, built from the install rules into a folder of
// the test's own: its files and its control fields.
TEST_F(InstallTest, DebianPackageHoldsTheInstalledFiles)
{
    RequireTools({"cpack", "dpkg-deb", "dpkg-shlibdeps"});
    const std::string out = Scratch();
    // The -B option sends the package and its working files to the scratch folder instead of the
    // current one.
    const Command built = Shell("cpack -G DEB --config '" + std::string(KRO_BUILD_DIR) + "/CPackConfig.cmake' -B '" +
                                out + "'");
    ASSERT_EQ(built.status, 0) << built.output;
    std::string arch = Shell("dpkg --print-architecture").output;
    // The command's output ends with a newline, which must not get into the file name and the
    // field built from it.
    arch.resize(arch.find('\n'));
    const std::string deb = out + "/kro_" KRO_VERSION "_" + arch + ".deb";
    ASSERT_TRUE(IsRegularFile(deb.c_str())) << built.output;

    const Command contents = Shell("dpkg-deb -c '" + deb + "'");
    ASSERT_EQ(contents.status, 0) << contents.output;
    // The package installs under /usr, whatever the prefix of the fixture. The space before and
    // the newline after make the whole path match.
    for (const char* file : InstalledFiles)
        EXPECT_NE(contents.output.find(" ./usr/" + std::string(file) + "\n"), std::string::npos) << file;
    // In this listing a regular file's line begins with "-" and a folder's with "d". The newline
    // put in front lets the first line count as well.
    EXPECT_EQ(CountOccurrences("\n" + contents.output, "\n-"), static_cast<int>(std::size(InstalledFiles)))
        << "regular files:\n" << contents.output;

    const Command info = Shell("dpkg-deb -I '" + deb + "'");
    ASSERT_EQ(info.status, 0) << info.output;
    // The tool indents each control field by one space, so the newline and space in front tie a
    // text to the start of its line.
    const std::vector<std::string> fields = {
        "\n Package: kro\n", "\n Version: " KRO_VERSION "\n", "\n Architecture: " + arch + "\n",
        "\n Section: games\n", "\n Recommends: freedoom | doom-wad\n",
        "\n Suggests: dsda-doom | chocolate-doom | doom-engine\n"};
    for (const std::string& field : fields)
        EXPECT_NE(info.output.find(field), std::string::npos) << field << info.output;
    const size_t depends = info.output.find("\n Depends: ");
    ASSERT_NE(depends, std::string::npos) << info.output;
    // The position found is that of the newline before the field, so the search for the end of the
    // line starts one further on; otherwise the line would come out empty.
    const std::string line = info.output.substr(depends, info.output.find('\n', depends + 1) - depends);
    // The space after a library's name keeps it from matching a longer package name that begins
    // the same way.
    for (const char* package : {"console-setup-linux", "libc6 ", "libsdl2-2.0-0 ", "libpng16-16 ", "zlib1g "})
        EXPECT_NE(line.find(package), std::string::npos) << package << " in" << line;
}

}  // namespace
