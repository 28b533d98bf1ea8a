// kro-bsp: rebuilds the node data, REJECT and BLOCKMAP of every level (or one)
// with the editor's own loading and saving, without the editor.
//   kro-bsp [kro's options] [-m MAPxx] [-o DIR] [-j N]
// -j sets the threads of the node builder (default: one per core); the output
// is the same with any number. Each level is saved as DIR/MAPxx.WAD; one line per level tells its counts,
// after indented lines for the steps of loading and saving it. No screen opens.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kro.h"
#include "levels.h"
#include "platform/system.h"
#include "talk.h"
#include "wads.h"
#include "workers.h"

struct BspArgs {
    int16_t mission;  // 0: every level
    const char* outdir;
    int32_t threads;  // 0: one per core
    std::vector<char*> kroargs;
};

[[noreturn]] static void UsageError(const char* message)
{
    std::fprintf(stderr, "kro-bsp: %s\n", message);
    std::fprintf(stderr, "Usage: kro-bsp [kro's options] [-m MAPxx] [-o DIR] [-j N]\n");
    std::exit(2);
}

// "MAP07", "map07" or "7": the level number, 0 when it is none of MAP01 to MAP32.
static int16_t LevelNumber(const char* word)
{
    if ((word[0] == 'M' || word[0] == 'm') && (word[1] == 'A' || word[1] == 'a') && (word[2] == 'P' || word[2] == 'p'))
        word += 3;
    char* end = nullptr;
    long number = std::strtol(word, &end, 10);
    if (end == word || *end != '\0' || number < 1 || number > 32)
        return 0;
    return static_cast<int16_t>(number);
}

// "4": a thread count from 1 to 256, else 0.
static int32_t ThreadCount(const char* word)
{
    char* end = nullptr;
    long number = std::strtol(word, &end, 10);
    if (end == word || *end != '\0' || number < 1 || number > 256)
        return 0;
    return static_cast<int32_t>(number);
}

// Takes -m, -o and -j out; the other words are kro's options.
static BspArgs SplitArguments(int argc, char* argv[])
{
    BspArgs args = {0, ".", 0, {}};
    for (int i = 1; i < argc; i++) {
        bool ours = std::strcmp(argv[i], "-m") == 0 || std::strcmp(argv[i], "-o") == 0 || std::strcmp(argv[i], "-j") == 0;
        if (!ours) {
            args.kroargs.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc)
            UsageError("missing argument after -m, -o or -j");
        if (argv[i][1] == 'j') {
            args.threads = ThreadCount(argv[++i]);
            if (args.threads == 0)
                UsageError("-j takes a number of threads from 1 to 256");
            continue;
        }
        if (argv[i][1] == 'o') {
            args.outdir = argv[++i];
            // An empty folder would put the files at the root of the file system.
            if (args.outdir[0] == '\0')
                UsageError("-o takes a folder; an empty name is refused");
            continue;
        }
        args.mission = LevelNumber(argv[++i]);
        if (args.mission == 0)
            UsageError("-m takes a level from MAP01 to MAP32");
    }
    return args;
}

// The talk of loading and saving: a line for each step, questions answered as
// in Expert mode. A refused save is reported by RebuildLevel, with the level.
static void PrintStep(SaveStep, const char* title)
{
    std::printf("  %s\n", title);
}

static void NoMeter(SaveStep, float) {}
static void NoCounts(int, float) {}

static Bool AnswerYes(int16_t, const char*, const char*)
{
    return 1;
}

static void PrintNotice(const char* line1, const char* line2)
{
    std::fflush(stdout);
    std::fprintf(stderr, "kro-bsp: %s%s%s\n", line1, line2 != nullptr ? " " : "", line2 != nullptr ? line2 : "");
}

static void NoRefusal(const char*) {}

static void PrintLine(const char* line)
{
    std::printf("  %s\n", line);
}

static constexpr UserTalk BspTalk = {PrintStep, NoMeter, NoCounts, AnswerYes, PrintNotice, NoRefusal, PrintLine};

// Rebuilds one level; false when saving refused it.
static bool RebuildLevel(int16_t mission, const char* outdir)
{
    char name[6];
    std::snprintf(name, sizeof name, "MAP%02d", mission);
    std::string outfile = std::string(outdir) + "/" + name + ".WAD";
    auto started = std::chrono::steady_clock::now();
    ReadLevelData(mission);
    MadeChanges = 1;
    MadeMapChanges = 1;
    // Saved as the game's copy: nothing reads the file back into the master
    // directory, which the next level does not need.
    Bool saved = SaveLevelCopy(outfile.c_str(), -1, nullptr);
    ForgetLevelData();
    if (!saved) {
        std::fprintf(stderr, "kro-bsp: %s not saved: %s\n", name, SaveRefusal);
        return false;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const SavedNodeCounts& c = SavedNodes;
    std::printf("%s: %ld vertices, %ld segs, %ld sub-sectors, %ld nodes%s, %.3f s\n", name, static_cast<long>(c.vertexes),
                static_cast<long>(c.segs), static_cast<long>(c.ssectors), static_cast<long>(c.nodes),
                c.extended ? " (extended nodes)" : "", seconds);
    std::fflush(stdout);
    return true;
}

int main(int argc, char* argv[])
{
    SetOffscreenMode(true);  // tones are recorded, not played
    Talk = BspTalk;
    BspArgs args = SplitArguments(argc, argv);
    SetWorkerThreads(args.threads);
    SaveWaitsForDisk = false;  // a batch of files, as other node builders write them
    ReadOptionsAndOpenWads(static_cast<int>(args.kroargs.size()), args.kroargs.data());
    int16_t first = args.mission > 0 ? args.mission : 1;
    int16_t last = args.mission > 0 ? args.mission : 32;
    int failures = 0;
    for (int16_t mission = first; mission <= last; mission++) {
        char name[6];
        std::snprintf(name, sizeof name, "MAP%02d", mission);
        if (FindMasterDir(MasterDir, name) == nullptr) {
            if (args.mission > 0)
                ProgError("level data not found (%s)", name);
            continue;
        }
        if (!RebuildLevel(mission, args.outdir))
            failures++;
    }
    CloseWadFiles();
    return failures > 0 ? 1 : 0;
}
