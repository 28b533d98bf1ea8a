// End-to-end recovery: the kro program offscreen on Freedoom's MAP01 makes an
// unsaved change (the cross-reference check's repair of linedefs 590 and 591,
// expert mode) and is then ended by a signal, by a key script that runs dry, by
// kill -KILL after an autosave, or stopped by a full disk while saving; the
// recovery file it leaves holds the changed level and loads like any patch WAD.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "keys.h"
#include "kro_run.h"
#include "wadwriter.h"

namespace {

std::string Key(uint16_t code)
{
    char line[8];
    snprintf(line, sizeof line, "%04X\n", code);
    return line;
}

std::string Text(const std::string& text)
{
    std::string lines;
    for (char c : text)
        lines += Key(static_cast<uint8_t>(c));
    return lines;
}

const std::string Repair = Key(KEY_F10) + Key('3');  // expert: the flags are set without a question
const std::string LongPause = "p 60000\n";
const char* const PauseBegins = "Key script: pause of 60000 ms\n";
const char* const Recovery = "KRO-RECOVER-MAP01.WAD";

const std::vector<WadRecord>& Map01OfFreedoom()
{
    static std::vector<WadRecord> lumps;
    if (lumps.empty()) {
        const ReadBackWad iwad = ReadWadImage(ReadFileBytes(FreedoomPath));
        size_t n = 0;
        while (iwad.entries[n].name != "MAP01")
            n++;
        lumps.assign(iwad.entries.begin() + static_cast<long>(n), iwad.entries.begin() + static_cast<long>(n) + 11);
    }
    return lumps;
}

// MAP01's LINEDEFS with the impassible flag of linedefs 590 and 591 set.
std::string RepairedLineDefs()
{
    std::string linedefs = Map01OfFreedoom()[2].data;
    for (size_t n : {590, 591}) {
        EXPECT_EQ(linedefs[14 * n + 4] & 1, 0) << "linedef " << n << " needs the repair";
        linedefs[14 * n + 4] = static_cast<char>(linedefs[14 * n + 4] | 1);
    }
    return linedefs;
}

// The recovery file holds MAP01 as the repair left it: the IWAD's records with
// the two flags set, the vertices the linedefs use (the IWAD's first ones, the
// node builder's additions left out) and empty derived lumps.
void ExpectRepairedMap01(const std::string& image)
{
    const ReadBackWad wad = ReadWadImage(image);
    ASSERT_EQ(wad.type, "PWAD");
    ASSERT_EQ(wad.entries.size(), 11u);
    const std::vector<WadRecord>& iwad = Map01OfFreedoom();
    for (size_t n = 0; n < 11; n++)
        EXPECT_EQ(wad.entries[n].name, iwad[n].name);
    EXPECT_TRUE(wad.entries[1].data == iwad[1].data) << "THINGS";
    EXPECT_TRUE(wad.entries[2].data == RepairedLineDefs()) << "LINEDEFS";
    EXPECT_TRUE(wad.entries[3].data == iwad[3].data) << "SIDEDEFS";
    EXPECT_TRUE(wad.entries[8].data == iwad[8].data) << "SECTORS";
    const std::string& vertexes = wad.entries[4].data;
    EXPECT_TRUE(iwad[4].data.compare(0, vertexes.size(), vertexes) == 0) << "VERTEXES";
    int32_t used = 0;
    for (size_t at = 0; at + 14 <= iwad[2].data.size(); at += 14)
        for (size_t end : {at, at + 2})
            used = std::max<int32_t>(used, static_cast<uint8_t>(iwad[2].data[end]) |
                                               static_cast<uint8_t>(iwad[2].data[end + 1]) << 8);
    EXPECT_EQ(vertexes.size(), 4u * static_cast<size_t>(used + 1)) << "every vertex a linedef uses";
    for (size_t n : {5, 6, 7, 9, 10})
        EXPECT_EQ(wad.entries[n].size, 0) << wad.entries[n].name << " left for the next save to build";
}

class RecoveryRun : public testing::Test {
protected:
    void SetUp() override { dir = MakeScratchDir(); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> Args(int autosave, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> args = {"-w", FreedoomPath, "-e", "-d", "-autosave", std::to_string(autosave)};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    int Start(const std::string& keys, int autosave = 0)
    {
        WriteFileBytes(dir + "/.keys", keys);
        return StartKro(dir, Args(autosave), "e 1\nq\n", {"KRO_KEYSCRIPT=.keys"});
    }
    KroRun Run(const std::string& keys, const std::vector<std::string>& more = {}, const std::string& prefix = "")
    {
        WriteFileBytes(dir + "/.keys", keys);
        return RunKro(dir, Args(0, more), "e 1\nq\n", {"KRO_KEYSCRIPT=.keys"}, prefix);
    }
    std::string At(const std::string& name) const { return dir + "/" + name; }
    bool Has(const std::string& name) const { return std::filesystem::exists(At(name)); }
    // The regular files in the directory besides KRO.LOG.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : FilesIn(dir))
            if (name != "KRO.LOG")
                names.push_back(name);
        return names;
    }
    // The line that ends the run, naming the recovery file.
    std::string Named(const std::string& name) const
    {
        return "The unsaved changes to MAP01 are in \"" + dir + "/" + name + "\".\n";
    }

    std::string dir;
};

// SIGTERM, SIGHUP (the terminal closed) and SIGINT while the editor waits for a
// key with the repair unsaved: the recovery file is written, the last line
// names it, and the program ends by the signal. A second signal 1.5 ms after
// the first (a closed terminal sends SIGHUP twice, a user presses Ctrl+C twice)
// does not cut that short. Without a change a signal ends it too, and leaves
// no file.
TEST_F(RecoveryRun, ATerminationSignalWritesTheRecoveryFileFirst)
{
    struct SignalCase {
        int signal;
        const char* name;
        int times;  // sent 1.5 ms apart
        bool changed;
    };
    const SignalCase cases[] = {{SIGTERM, "SIGTERM", 1, true}, {SIGHUP, "SIGHUP", 1, true},
                                {SIGINT, "SIGINT", 1, true},   {SIGTERM, "SIGTERM", 2, true},
                                {SIGHUP, "SIGHUP", 2, true},   {SIGINT, "SIGINT", 2, true},
                                {SIGTERM, "SIGTERM", 1, false}};
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.times) + " " + c.name + (c.changed ? " with" : " without") + " a change");
        TearDown();
        SetUp();
        const int pid = Start((c.changed ? Repair : "") + LongPause);
        ASSERT_TRUE(WaitForFile(At(".stdout"), PauseBegins, 60)) << ReadFileBytes(At(".stdout"));
        EXPECT_FALSE(Has(Recovery)) << "nothing written before the signal (autosave off)";
        for (int n = 0; n < c.times; n++) {
            if (n > 0)
                usleep(1500);
            kill(pid, c.signal);
        }
        const KroEnd end = WaitKro(pid, dir);
        EXPECT_EQ(end.signal, c.signal) << end.run.output;
        const std::string ended = std::string("KRO ended by ") + c.name + ".\n";
        if (!c.changed) {
            EXPECT_NE(end.run.output.find(ended), std::string::npos) << end.run.output;
            EXPECT_EQ(Names(), std::vector<std::string>{}) << end.run.output;
            continue;
        }
        ASSERT_TRUE(Has(Recovery)) << end.run.output;
        ExpectRepairedMap01(ReadFileBytes(At(Recovery)));
        EXPECT_NE(end.run.output.rfind(ended + Named(Recovery)), std::string::npos) << end.run.output;
        EXPECT_EQ(end.run.output.substr(end.run.output.size() - Named(Recovery).size()), Named(Recovery));
        EXPECT_EQ(Names(), std::vector<std::string>{Recovery}) << "no temporary file left";
    }
}

// KRO in a terminal that is closed: its pseudo-terminal's other end goes 1.5 ms
// after the shell has passed its own SIGHUP on, as when a terminal window
// closes; or its output goes into a pipe whose reader the closed terminal
// ended (`kro | tee`). The recovery file is written and the log names it,
// though the last line has nowhere to go.
TEST_F(RecoveryRun, ClosingTheTerminalWritesTheRecoveryFile)
{
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "a terminal" : "a pipe");
        TearDown();
        SetUp();
        WriteFileBytes(At(".keys"), Repair + LongPause);
        int output = -1;
        const int pid = terminal ? StartKroOnTerminal(dir, Args(0), {"KRO_KEYSCRIPT=.keys"}, &output)
                                 : StartKroIntoPipe(dir, Args(0), "e 1\n", {"KRO_KEYSCRIPT=.keys"}, &output);
        if (terminal) {
            const std::string prompt = ReadOutputUntil(output, "[? for help]> ", 60);
            ASSERT_NE(prompt.find("[? for help]> "), std::string::npos) << prompt;
            ASSERT_EQ(write(output, "e 1\n", 4), 4);
        }
        const std::string pause = "Key script: pause of 60000 ms";  // a terminal ends its lines with \r\n
        const std::string shown = ReadOutputUntil(output, pause, 60);
        ASSERT_NE(shown.find(pause), std::string::npos) << shown;
        kill(pid, SIGHUP);
        usleep(1500);
        close(output);
        const KroEnd end = WaitKro(pid, dir);
        EXPECT_EQ(end.signal, SIGHUP) << "exit code " << end.run.exitCode;
        ASSERT_TRUE(Has(Recovery)) << ReadFileBytes(At("KRO.LOG"));
        ExpectRepairedMap01(ReadFileBytes(At(Recovery)));
        const std::string log = ReadFileBytes(At("KRO.LOG"));
        EXPECT_NE(log.find(": Ended by SIGHUP.\n" + Named(Recovery)), std::string::npos) << log;
        EXPECT_EQ(Names(), std::vector<std::string>{Recovery}) << "no temporary file left";
    }
}

// A fatal error in the editor (the key script running dry) writes the
// recovery file before the program ends with its message; the file opens with
// -file, saving it rebuilds the derived lumps, and the shell named it at
// start-up. A later run never writes over it: it takes the next name.
TEST_F(RecoveryRun, AFatalErrorWritesTheRecoveryFileWhichLoadsAndSavesWithNodes)
{
    KroRun run = Run(Repair);
    ASSERT_EQ(run.exitCode, 5) << run.output;
    const std::string fatal = "Program Error: *** offscreen input script is empty: polling for a key ***\n";
    EXPECT_NE(run.output.find(fatal + Named(Recovery)), std::string::npos) << run.output;
    ASSERT_TRUE(Has(Recovery));
    const std::string recovered = ReadFileBytes(At(Recovery));
    ExpectRepairedMap01(recovered);
    EXPECT_NE(ReadFileBytes(At("KRO.LOG")).find(Named(Recovery)), std::string::npos) << "logged too";

    run = Run(Key(KEY_F2) + Text("out.wad") + Key(KEY_ENTER) + Key(KEY_ESC), {"-file", Recovery});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Recovery file KRO-RECOVER-MAP01.WAD holds unsaved changes from "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("; open it with -file KRO-RECOVER-MAP01.WAD.\n"), std::string::npos);
    const ReadBackWad saved = ReadWadImage(ReadFileBytes(At("OUT.WAD")));
    const ReadBackWad recovery = ReadWadImage(recovered);
    ASSERT_EQ(saved.entries.size(), 11u) << run.output;
    for (size_t n : {1, 2, 3, 8})
        EXPECT_TRUE(saved.entries[n].data == recovery.entries[n].data) << saved.entries[n].name;
    const std::string& vertexes = recovery.entries[4].data;
    EXPECT_TRUE(saved.entries[4].data.compare(0, vertexes.size(), vertexes) == 0) << "the level's vertices first";
    for (size_t n : {5, 6, 7, 9, 10})
        EXPECT_GT(saved.entries[n].size, 0) << saved.entries[n].name << " rebuilt";

    run = Run(Repair);
    ASSERT_EQ(run.exitCode, 5) << run.output;
    EXPECT_NE(run.output.find(Named("KRO-RECOVER-MAP01-2.WAD")), std::string::npos) << run.output;
    EXPECT_TRUE(ReadFileBytes(At(Recovery)) == recovered) << "the earlier run's file stays as it was";
    ExpectRepairedMap01(ReadFileBytes(At("KRO-RECOVER-MAP01-2.WAD")));
}

// A new level (C 5) given two things, then a new linedef whose vertices are
// still being asked for when the program ends (no vertex exists yet): the
// recovery file leaves that linedef out, keeps the things, and opens.
TEST_F(RecoveryRun, TheRecoveryFileOfALineDefStillBeingMadeOpens)
{
    const std::string keys = Key(KEY_INS) + Key('n') + Key(KEY_INS) + Key('l') + Key(KEY_INS);
    WriteFileBytes(At(".keys"), keys);
    KroRun run = RunKro(dir, Args(0), "c 5\nq\n", {"KRO_KEYSCRIPT=.keys"});
    ASSERT_EQ(run.exitCode, 5) << run.output;
    const std::string recovery = "KRO-RECOVER-MAP05.WAD";
    EXPECT_NE(run.output.find("The unsaved changes to MAP05 are in \"" + dir + "/" + recovery + "\".\n"),
              std::string::npos)
        << run.output;
    const ReadBackWad wad = ReadWadImage(ReadFileBytes(At(recovery)));
    ASSERT_EQ(wad.entries.size(), 11u);
    EXPECT_EQ(wad.entries[1].size, 20) << "both things";
    EXPECT_EQ(wad.entries[2].size, 0) << "no linedef";
    WriteFileBytes(At(".keys"), Key(KEY_ESC));
    run = RunKro(dir, Args(0, {"-file", recovery}), "e 5\nq\n", {"KRO_KEYSCRIPT=.keys"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("damaged"), std::string::npos) << run.output;
}

// With -autosave 1 the recovery file appears about a second after the change,
// while the editor waits for keys; kill -KILL, which nothing can catch, then
// leaves it as the autosave wrote it.
TEST_F(RecoveryRun, KillAfterAnAutosaveLeavesTheAutosavedLevel)
{
    const int pid = Start(Repair + LongPause, 1);
    ASSERT_TRUE(WaitForFile(At(".stdout"), PauseBegins, 60)) << ReadFileBytes(At(".stdout"));
    EXPECT_FALSE(Has(Recovery)) << "the change is less than a second old";
    const bool written = WaitForFile(At(Recovery), "", 60);
    kill(pid, SIGKILL);
    const KroEnd end = WaitKro(pid, dir);
    ASSERT_TRUE(written) << end.run.output;
    EXPECT_EQ(end.signal, SIGKILL) << end.run.output;
    ExpectRepairedMap01(ReadFileBytes(At(Recovery)));
    EXPECT_NE(ReadFileBytes(At("KRO.LOG")).find(": Autosaved to \"KRO-RECOVER-MAP01.WAD\".\n"), std::string::npos);
}

// Once the level is saved the autosave's file is out of date and goes; leaving
// the editor after the save leaves only the saved file.
TEST_F(RecoveryRun, ASaveRemovesTheAutosavedFile)
{
    WriteFileBytes(At(".keys"), Repair + "p 2500\n" + Key(KEY_F2) + Text("fixed.wad") + Key(KEY_ENTER) +
                                    Key(KEY_ESC));
    const KroRun run = RunKro(dir, Args(1), "e 1\nq\n", {"KRO_KEYSCRIPT=.keys"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(ReadFileBytes(At("KRO.LOG")).find(": Autosaved to \"KRO-RECOVER-MAP01.WAD\".\n"), std::string::npos);
    EXPECT_EQ(Names(), std::vector<std::string>{"FIXED.WAD"});
}

// A save onto a full disk (a file size limit below the saved file's size, as
// a full disk would stop it; in 512-byte blocks as /bin/sh counts them): the old file stays as it was, no temporary file
// is left, and the change stays in the editor, unsaved: when the key script
// runs dry the recovery file (smaller, without derived lumps) holds it.
TEST_F(RecoveryRun, ASaveOntoAFullDiskKeepsTheOldFileAndTheChanges)
{
    TestWad old;
    for (const WadRecord& r : Map01OfFreedoom())
        old.entries.push_back({r.name, r.data});
    const std::string oldImage = WadImage(old);
    ASSERT_GT(oldImage.size(), 180u * 512);
    WriteFileBytes(At("OLD.WAD"), oldImage);
    const KroRun run = Run(Repair + Key(KEY_F2) + Key(KEY_ENTER) + Key(' '), {"-file", "OLD.WAD"},
                           "ulimit -f 180;");
    ASSERT_EQ(run.exitCode, 5) << run.output;
    EXPECT_NE(ReadFileBytes(At("KRO.LOG")).find(": Error writing to file \"OLD.WAD\"\n"), std::string::npos);
    EXPECT_TRUE(ReadFileBytes(At("OLD.WAD")) == oldImage) << "the old file as it was";
    EXPECT_EQ(Names(), (std::vector<std::string>{Recovery, "OLD.WAD"})) << "no backup, no temporary file";
    EXPECT_NE(run.output.find(Named(Recovery)), std::string::npos) << run.output;
    ExpectRepairedMap01(ReadFileBytes(At(Recovery)));
}

}  // namespace
