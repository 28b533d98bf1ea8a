// The text command prompt: reads command lines, checks their arguments and
// hands the work to the WAD utilities, the patch loader and the game.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "edit.h"
#include "gfx.h"
#include "kro.h"
#include "levels.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyscript.h"
#include "platform/process.h"
#include "preview.h"
#include "tempfiles.h"
#include "textures.h"
#include "wads.h"

// Runs an interactive prompt: each line is read, put in capitals, split into words and dispatched
// by its first word to a command function. The command functions check their arguments first, and
// most refusals are a bracketed message and a return to the prompt; a file that cannot be opened
// or written goes to ProgError instead. They share the list of open WAD files, whose first element
// is the main WAD, and the master directory. Files written here are opened by CreateOutput and
// finished by CloseOutput, after a check that the name is not an open WAD file.
constexpr size_t InputSize = 120;  // the command line buffer
constexpr size_t WadFilePathSize = 4096;

static const char* const HelpLines[] = {
    "?                                 -- to display this text\n",
    "N                                 -- to display program information\n",
    "B[uild] <WadFile>                 -- to build a new main WAD file\n",
    "C[reate] [level]                  -- to create and edit a new (empty) level\n",
    "D[ump] <DirEntry> [outfile]       -- to dump a directory entry in hex\n",
    "E[dit] [level]                    -- to edit a game level saving results to\n",
    "                                          a patch wad file\n",
    "G[roup] <WadFile>                 -- to group all patch wads in a file\n",
    "I[nsert] <RawFile> <DirEntry>     -- to insert a raw file in a patch wad file\n",
    "L[ist] <WadFile> [outfile]        -- to list the directory of a wadfile\n",
    "M[aster] [outfile]                -- to list the master directory\n",
    "Q[uit]                            -- to quit\n",
    "R[ead] <WadFile>                  -- to read a new wad patch file\n",
    "S[ave] <DirEntry> <WadFile>       -- to save one object to a separate file\n",
    "V[iew] [SpriteName]               -- to display the sprites\n",
    "W[ads]                            -- to display the open wads\n",
    "X[tract] <DirEntry> <RawFile>     -- to save (extract) one object to a raw file\n",
    "T[est] <WadFile> <LevelNum>       -- to test a level in doom2\n",
    "P[icture] <LevelNum> <PngFile>    -- to save a picture of a level's map\n",
    "P[icture] <LevelNum> <PngFile> 3D [X Y ANGLE]\n",
    "                                  -- to save the 3D view from player 1's start\n",
    "                                          or from X Y facing ANGLE degrees\n",
};

// The words of one command line, split at runs of spaces.
struct Words {
    // A line holds at most 119 characters and each word but the last needs a space after it, so
    // there are at most 60 words. The 61 slots always leave a null one at the end.
    char* word[InputSize / 2 + 1];
    int count;
};

// The words are pointers into `line`, which is cut up in place, so they are valid only as long as
// that buffer is unchanged. Only spaces separate: "LIST  DOOM2.WAD" gives two words despite the
// double space, and there is no quoting.
static Words SplitWords(char* line)
{
    Words words{};
    char* p = line;
    while (*p != '\0') {
        while (*p == ' ')
            p++;
        // Spaces at the end of the line lead here; without the test they would add an empty word.
        if (*p == '\0')
            break;
        words.word[words.count++] = p;
        while (*p != '\0' && *p != ' ')
            p++;
        if (*p == ' ')
            *p++ = '\0';
    }
    return words;
}

// Null stands for an argument that was not given, so commands can ask for any position without
// looking at the count.
static const char* Arg(const Words& words, int n)
{
    return n < words.count ? words.word[n] : nullptr;
}

// Neither string may be null. Two strings are equal only if they also end together, which the last
// comparison checks.
static bool SameNoCase(const char* a, const char* b)
{
    while (*a != '\0' && toupper(static_cast<unsigned char>(*a)) == toupper(static_cast<unsigned char>(*b))) {
        a++;
        b++;
    }
    return toupper(static_cast<unsigned char>(*a)) == toupper(static_cast<unsigned char>(*b));
}

// The open WAD file (main WAD included) of that name, ignoring case.
static WadPtr FindOpenWad(const char* name)
{
    // Case must be ignored because the command line arrives in capitals while the stored name may
    // be in any case.
    for (WadPtr wad = WadFileList; wad != nullptr; wad = wad->next) {
        if (SameNoCase(wad->filename, name))
            return wad;
    }
    return nullptr;
}

// Whether writing to `name` would overwrite an open WAD file, under its own
// name or another one that leads to the same file.
static bool IsOpenWad(const char* name)
{
    if (FindOpenWad(name) != nullptr)
        return true;
    // Comparing names is not enough: a link or another spelling of the path can lead to the same
    // file, and opening that for writing would destroy a WAD still in use.
    for (WadPtr wad = WadFileList; wad != nullptr; wad = wad->next) {
        if (SameFile(wad->filename, name))
            return true;
    }
    return false;
}

static bool ValidEntryName(const char* name)
{
    // Entry names in a WAD directory have eight characters at most. The limit also lets
    // InsertCommand build its file name in a small fixed buffer.
    return strlen(name) <= 8 && strchr(name, '.') == nullptr;
}

// A decimal number as typed: an optional sign, then digits up to the first
// other character; values beyond the 32-bit range stay at its ends.
static int32_t DecimalValue(const char* text)
{
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    // The loop stops as soon as the value passes INT32_MAX, long before 64 bits could overflow:
    // "99999999999" stops at 9999999999 and is clamped to 2147483647. "12AB" gives 12, and text
    // without digits gives 0, which the level range checks refuse.
    int64_t value = 0;
    while (isdigit(static_cast<unsigned char>(*text)) && value <= INT32_MAX)
        value = value * 10 + (*text++ - '0');
    value = negative ? -value : value;
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
}

// Does not return null, so callers use the file at once. An existing file of that name is emptied
// here, which is why refusals have to come before this call.
static FILE* CreateOutput(const char* name, const char* mode)
{
    FILE* file = OpenFile(name, mode);
    if (file == nullptr)
        ProgError("error opening output file \"%s\"", name);
    // Registered only once the file is open, and it stays registered until CloseOutput has
    // succeeded. Each file created here must therefore be closed through CloseOutput, not with a
    // bare fclose.
    SetPartialFile(name);
    return file;
}

// Closes an output file; a write that failed on the way is fatal.
static void CloseOutput(FILE* file)
{
    // The error flag must be read before fclose, after which the stream may no longer be used. The
    // result of fclose counts as well, because buffered data may be written only then.
    bool failed = ferror(file) != 0;
    if (fclose(file) != 0 || failed)
        ProgError("error writing to file");
    // Reached only after a complete write, so on a failure the file is still registered as partial
    // when ProgError runs.
    SetPartialFile(nullptr);
}

// For listings and dumps only; the commands that write binary data call CloseOutput directly, as
// this line would corrupt their files.
static void FinishTextOutput(FILE* file)
{
    FilePrintf(file, "\nEnd of file.\n");
    CloseOutput(file);
}

static void PrintHelp()
{
    for (const char* line : HelpLines)
        ConPrintf("%s", line);
}

// The target of the option, and of each patch WAD whose COMPLVL lump names another.
static void PrintTargets()
{
    // The loop starts at the second file because the first is the main WAD, which must be open.
    ConPrintf("Target: %s.\n", TargetTitle(OptionTarget));
    for (WadPtr wad = WadFileList->next; wad != nullptr; wad = wad->next)
        if (TargetOfWad(wad) != OptionTarget)
            ConPrintf("Target of the levels of %s (its COMPLVL): %s.\n", wad->filename, TargetTitle(TargetOfWad(wad)));
}

static void PrintInformation()
{
    ConPrintf("KRO 2 Complete v6.66\341\n");
    ConPrintf("A level editor and WAD utility for DooM ][ on Linux.\n");
    int32_t entries = 0;
    for (MDirPtr entry = MasterDir; entry != nullptr; entry = entry->next)
        entries++;
    ConPrintf("Main WAD file: %s; %d entries in the master directory.\n", WadFileList->filename, entries);
    GameProgram game;
    // The search is made afresh at each call, as TestCommand does, so the answer follows programs
    // added or removed during the session.
    ChooseGameProgram(&game);
    char described[2 * OldDoomPathSize];
    DescribeGameProgram(&game, described, sizeof described);
    ConPrintf("Game program: %s.\n", described);
    PrintTargets();
}

static void ListWads()
{
    ConPrintf("%-20s  IWAD  (Main wad file)\n", WadFileList->filename);
    for (WadPtr wad = WadFileList->next; wad != nullptr; wad = wad->next) {
        // Names in a WAD directory have no terminator when they fill all eight characters, hence
        // the "%.8s" and the ninth byte. A patch WAD with an empty directory shows an empty name.
        char first[9] = "";
        if (wad->dirsize > 0)
            snprintf(first, sizeof first, "%.8s", wad->directory[0].name);
        ConPrintf("%-20s  PWAD  (Patch wad file for %s)\n", wad->filename, first);
    }
}

// Whether the graphics can show the game's colours; says why not.
static bool PaletteUsable()
{
    // Null means that there is nothing against it; otherwise the text is the reason, and callers
    // just return without printing more.
    const char* refusal = PaletteRefusal();
    if (refusal != nullptr)
        ConPrintf("[%s]\n", refusal);
    return refusal == nullptr;
}

// V and VIEW show the sprites in graphics mode, from the named one or the first.
static void ViewCommand(const Words& words)
{
    // Checked before graphics mode starts, so that the reason appears at the text prompt.
    if (!PaletteUsable())
        return;
    InitGfx();
    LoadKeyScript();
    ChooseSprite(-1, -1, "Sprite viewer", Arg(words, 1));
    TermGfx();
}

// E and EDIT edit a level, C and CREATE start it empty; without a number the
// editor asks for the level.
static void EditCommand(const Words& words, Bool newlevel)
{
    const char* level = Arg(words, 1);
    // 0 stands for no level given. A typed 0 never reaches the editor, because the range check
    // below refuses it.
    int32_t mission = 0;
    if (level != nullptr) {
        mission = DecimalValue(level);
        if (mission < 1 || mission > 32) {
            ConPrintf("[Invalid game level number (%s).]\n", level);
            return;
        }
    }
    if (PaletteUsable())
        EditLevel(static_cast<int16_t>(mission), newlevel);
}

// The main WAD is part of the count.
static int32_t OpenWadCount()
{
    int32_t count = 0;
    for (WadPtr wad = WadFileList; wad != nullptr; wad = wad->next)
        count++;
    return count;
}

static void BuildCommand(const Words& words, Bool patchonly)
{
    // Three, because the main WAD counts too: grouping needs it and at least two patch WADs.
    if (patchonly && OpenWadCount() < 3) {
        ConPrintf("[You need at least two open wad files if you want to group them.]\n");
        return;
    }
    const char* name = Arg(words, 1);
    if (name == nullptr) {
        ConPrintf("[Wad file name argument missing.]\n");
        return;
    }
    if (IsOpenWad(name)) {
        ConPrintf("[File \"%s\" is opened and cannot be overwritten.]\n", name);
        return;
    }
    BuildNewMainWad(name, patchonly);
}

// A listing or dump may go to a file; an open WAD file is never overwritten by it.
static bool RefuseOverwrite(const char* out)
{
    // True means refused, with the message already printed, so the caller only has to return.
    if (!IsOpenWad(out))
        return false;
    ConPrintf("[File \"%s\" is opened and cannot be overwritten.]\n", out);
    return true;
}

static void ListCommand(const Words& words)
{
    const char* name = Arg(words, 1);
    if (name == nullptr) {
        ConPrintf("[Wad file name argument missing.]\n");
        return;
    }
    // Only files that are already open can be listed; naming another one does not open it.
    WadPtr wad = FindOpenWad(name);
    if (wad == nullptr) {
        ConPrintf("[Wad file \"%s\" is not open.]\n", name);
        return;
    }
    const char* out = Arg(words, 2);
    if (out == nullptr) {
        ListFileDirectory(stdout, wad);
        return;
    }
    // Has to come before CreateOutput, which would already have emptied the open WAD file.
    if (RefuseOverwrite(out))
        return;
    ConPrintf("Outputting directory of \"%s\" to \"%s\".\n", wad->filename, out);
    FILE* file = CreateOutput(out, "w");
    ListFileDirectory(file, wad);
    FinishTextOutput(file);
}

static void MasterCommand(const Words& words)
{
    // The output file is the first argument here, since there is no file or entry to name before
    // it.
    const char* out = Arg(words, 1);
    if (out == nullptr) {
        ListMasterDirectory(stdout);
        return;
    }
    if (RefuseOverwrite(out))
        return;
    ConPrintf("Outputting master directory to \"%s\".\n", out);
    FILE* file = CreateOutput(out, "w");
    ListMasterDirectory(file);
    FinishTextOutput(file);
}

static void ReadCommand(const Words& words)
{
    const char* name = Arg(words, 1);
    if (name == nullptr) {
        ConPrintf("[Wad file name argument missing.]\n");
        return;
    }
    OpenPatchWad(name);  // the file's record keeps a copy of the name
    CloseUnusedWadFiles();
}

static void DumpCommand(const Words& words)
{
    const char* entry = Arg(words, 1);
    if (entry == nullptr) {
        ConPrintf("[Object name argument missing.]\n");
        return;
    }
    const char* out = Arg(words, 2);
    // Without an output file the dump goes to the screen, and the closing line of FinishTextOutput
    // is left out.
    if (out == nullptr) {
        DumpDirectoryEntry(stdout, entry);
        return;
    }
    if (RefuseOverwrite(out))
        return;
    ConPrintf("Outputting directory entry data to \"%s\".\n", out);
    FILE* file = CreateOutput(out, "w");
    DumpDirectoryEntry(file, entry);
    FinishTextOutput(file);
}

// Whether the master directory holds the entry; the not-found message otherwise,
// before any output file is created.
static bool EntryExists(const char* entry)
{
    // Called before CreateOutput, so a mistyped entry name does not empty an existing file or
    // leave a new empty one.
    if (FindEntryIgnoringCase(entry) != nullptr)
        return true;
    ConPrintf("[Entry not in master directory]\n");
    return false;
}

// Checks the entry name argument; false after printing why it is refused.
static bool CheckEntryName(const char* entry)
{
    // The null test must come first, as ValidEntryName measures the string.
    if (entry == nullptr) {
        ConPrintf("[Object name argument missing.]\n");
        return false;
    }
    if (!ValidEntryName(entry)) {
        ConPrintf("[Invalid object name.]\n");
        return false;
    }
    return true;
}

static void SaveCommand(const Words& words)
{
    const char* entry = Arg(words, 1);
    if (!CheckEntryName(entry))
        return;
    const char* name = Arg(words, 2);
    if (name == nullptr) {
        ConPrintf("[Wad file name argument missing.]\n");
        return;
    }
    if (IsOpenWad(name)) {
        ConPrintf("[This Wad file is already in use.  You may not overwrite it.]\n");
        return;
    }
    ConPrintf("Saving directory entry data to \"%s\".\n", name);
    // The last check before the file is created; from here on the output file is overwritten.
    if (!EntryExists(entry))
        return;
    FILE* file = CreateOutput(name, "wb");
    SaveDirectoryEntry(file, entry);
    CloseOutput(file);
}

static void InsertCommand(const Words& words)
{
    const char* rawname = Arg(words, 1);
    if (rawname == nullptr) {
        ConPrintf("[Raw file name argument missing.]\n");
        return;
    }
    const char* entry = Arg(words, 2);
    if (!CheckEntryName(entry))
        return;
    // Opened before the output file is created, so a missing raw file leaves no output behind.
    // From here each return has to close it.
    FILE* raw = OpenFile(rawname, "rb");
    if (raw == nullptr)
        ProgError("error opening input file \"%s\"", rawname);
    // Eight characters of name, four of ".WAD" and the terminator make 13 bytes, so 16 suffice
    // once CheckEntryName has passed. Entry TITLEPIC is written to TITLEPIC.WAD.
    char out[16];
    snprintf(out, sizeof out, "%s.WAD", entry);
    if (IsOpenWad(out)) {
        ConPrintf("[This Wad file is already in use (%s).  You may not overwrite it.]\n", out);
        fclose(raw);
        return;
    }
    // Creating the output would empty the raw file before it is read, for instance when the raw
    // file for entry TITLEPIC is itself named TITLEPIC.WAD.
    if (SameFile(rawname, out)) {
        ConPrintf("[The raw file cannot be overwritten by the patch wad made from it (%s).]\n", out);
        fclose(raw);
        return;
    }
    ConPrintf("Including new object %s in \"%s\".\n", entry, out);
    FILE* file = CreateOutput(out, "wb");
    SaveEntryFromRawFile(file, raw, entry);
    CloseOutput(file);
    fclose(raw);
}

static void ExtractCommand(const Words& words)
{
    const char* entry = Arg(words, 1);
    if (!CheckEntryName(entry))
        return;
    const char* rawname = Arg(words, 2);
    if (rawname == nullptr) {
        ConPrintf("[Raw file name argument missing.]\n");
        return;
    }
    // The raw file is written without regard to its former content, so the target must not be a
    // WAD the program is still reading from.
    if (IsOpenWad(rawname)) {
        ConPrintf("[You may not overwrite an opened Wad file with raw data.]\n");
        return;
    }
    ConPrintf("Saving directory entry data to \"%s\".\n", rawname);
    if (!EntryExists(entry))
        return;
    FILE* file = CreateOutput(rawname, "wb");
    SaveEntryToRawFile(file, entry);
    CloseOutput(file);
}

// T and TEST run the game on a level of an open WAD file.
static void TestCommand(const Words& words)
{
    const char* name = Arg(words, 1);
    if (name == nullptr) {
        ConPrintf("[Wad file name argument missing.]\n");
        return;
    }
    if (FindOpenWad(name) == nullptr) {
        ConPrintf("[Wad file \"%s\" is not open.]\n", name);
        return;
    }
    char wadpath[WadFilePathSize];
    // A relative name is made a full path here because RunGame may change to the game's directory,
    // where the relative name would lead elsewhere.
    GameWadPath(name, wadpath, sizeof wadpath);
    const char* level = Arg(words, 2);
    if (level == nullptr) {
        ConPrintf("[Level number to jump to argument missing.]\n");
        return;
    }
    // The number serves the range check only; the game receives the word as it was typed.
    int32_t value = DecimalValue(level);
    if (value < 1 || value > 32) {
        ConPrintf("[Invalid level number %d!]\n", value);
        return;
    }
    GameProgram game;
    ChooseGameProgram(&game);
    ConPrintf("Swapping out....\n");
    ProgramResult result;
    // The target comes from the WAD under test, so a patch WAD that names its own is run with that
    // one rather than with the option's.
    RunGame(&game, TargetOfWad(FindOpenWad(name)), wadpath, level, &result);
    // Not exited means that a signal ended the game. An exit status other than 0 still counts as a
    // normal return here, and the log holds its value.
    if (!result.started || !result.exited)
        ConPrintf("Swap out failure!\n");
    else
        ConPrintf("Swapping In\n");
}

// P <level> <file> 3D [X Y ANGLE]: the 3D preview's view from player 1's start,
// or from (X, Y) facing ANGLE degrees, in a PNG file.
static void PreviewPictureCommand(const Words& words, int16_t mission, const char* marker, const char* name)
{
    const char* xs = Arg(words, 4);
    const char* ys = Arg(words, 5);
    const char* as = Arg(words, 6);
    // X, Y and ANGLE are given together or not at all. Words fill from the left, so testing X is
    // enough to know whether a camera was asked for.
    if (xs != nullptr && (ys == nullptr || as == nullptr)) {
        ConPrintf("[The camera needs X, Y and ANGLE.]\n");
        return;
    }
    ConPrintf("Saving a 3D view of %s to \"%s\".\n", marker, name);
    ReadLevelData(mission);
    // Filled only when a camera was given; otherwise null is passed below to ask for player 1's
    // start. DecimalValue stops at a point, so an ANGLE of 45.5 counts as 45.
    PreviewSpot spot{};
    if (xs != nullptr)
        spot = {static_cast<int16_t>(DecimalValue(xs)), static_cast<int16_t>(DecimalValue(ys)),
                static_cast<double>(DecimalValue(as))};
    if (const char* refusal = SavePreviewPicture(name, mission, xs != nullptr ? &spot : nullptr); refusal != nullptr)
        ConPrintf("[%s]\n", refusal);
    // Pairs with ReadLevelData and runs whether or not the picture was written, so no level data
    // stays behind for the next command.
    ForgetLevelData();
}

// P and PICTURE: the map of a level, as the editor's Things mode draws it, in a PNG file.
static void PictureCommand(const Words& words)
{
    const char* level = Arg(words, 1);
    if (level == nullptr) {
        ConPrintf("[Level number argument missing.]\n");
        return;
    }
    const int32_t mission = DecimalValue(level);
    if (mission < 1 || mission > 32) {
        ConPrintf("[Invalid game level number (%s).]\n", level);
        return;
    }
    const char* name = Arg(words, 2);
    if (name == nullptr) {
        ConPrintf("[Picture file name argument missing.]\n");
        return;
    }
    if (RefuseOverwrite(name))
        return;
    // Level 7 gives "MAP07". The lookup that follows makes sure the level exists before any of its
    // data is read.
    char marker[9];
    snprintf(marker, sizeof marker, "MAP%02d", static_cast<int>(mission));
    if (FindMasterDir(MasterDir, marker) == nullptr) {
        ConPrintf("[Level %s is in none of the open wad files.]\n", marker);
        return;
    }
    // The comparison is exact, yet "3d" works too because the line was put in capitals. Any other
    // word in this place is ignored and the map is drawn.
    if (const char* view = Arg(words, 3); view != nullptr && strcmp(view, "3D") == 0) {
        PreviewPictureCommand(words, static_cast<int16_t>(mission), marker, name);
        return;
    }
    ConPrintf("Saving a picture of %s to \"%s\".\n", marker, name);
    // The checks below need the level loaded, and each of their outcomes goes on to
    // ForgetLevelData.
    ReadLevelData(static_cast<int16_t>(mission));
    if (MapPictureEmpty())
        ConPrintf("[Level %s is empty: there is no picture to write.]\n", marker);
    else if (!SaveMapPicture(OBJTYPE_THING, name))
        ConPrintf("[The picture could not be written to \"%s\".]\n", name);
    ForgetLevelData();
}

static bool Is(const char* com, const char* a, const char* b = nullptr, const char* c = nullptr)
{
    // Matches whole words in capitals only, so "L" and "LIST" are known but "LI" is not.
    return strcmp(com, a) == 0 || (b != nullptr && strcmp(com, b) == 0) || (c != nullptr && strcmp(com, c) == 0);
}

// Runs one command; false when it was the quit command.
static bool RunCommand(const Words& words)
{
    // There must be at least one word; MainLoop sorts out empty lines before it calls this.
    const char* com = words.word[0];
    if (Is(com, "?"))
        PrintHelp();
    else if (Is(com, "N"))
        PrintInformation();
    else if (Is(com, "T", "TEST"))
        TestCommand(words);
    else if (Is(com, "WADS", "W"))
        ListWads();
    else if (Is(com, "QUIT", "Q"))
        return false;
    else if (Is(com, "EDIT", "E"))
        EditCommand(words, 0);
    else if (Is(com, "CREATE", "C"))
        EditCommand(words, 1);
    else if (Is(com, "BUILD", "B"))
        BuildCommand(words, 0);
    else if (Is(com, "GROUP", "G"))
        BuildCommand(words, 1);
    else if (Is(com, "LIST", "L"))
        ListCommand(words);
    else if (Is(com, "MASTER", "M"))
        MasterCommand(words);
    else if (Is(com, "READ", "R"))
        ReadCommand(words);
    else if (Is(com, "DUMP", "D"))
        DumpCommand(words);
    else if (Is(com, "VIEW", "V"))
        ViewCommand(words);
    else if (Is(com, "SAVE", "S"))
        SaveCommand(words);
    else if (Is(com, "INSERT", "I"))
        InsertCommand(words);
    else if (Is(com, "XTRACT", "EXTRACT", "X"))
        ExtractCommand(words);
    else if (Is(com, "PICTURE", "P"))
        PictureCommand(words);
    else
        ConPrintf("[Unknown command \"%s\"!]\n", com);
    // A command that was refused or unknown also returns true, so the prompt comes back.
    return true;
}

void MainLoop()
{
    char input[InputSize];
    for (;;) {
        ConPrintf("\n[? for help]> ");
        bool tooLong = false;
        bool gotLine = ReadLine(input, sizeof input, &tooLong);
        ConPrintf("\n");
        if (!gotLine)
            break;  // end of input ends the session as the quit command does
        // The whole line is dropped instead of being run cut short, since a shortened file name
        // could mean another file.
        if (tooLong) {
            ConPrintf("[Command line too long (at most %d characters).]\n", static_cast<int>(InputSize - 1));
            continue;
        }
        // Changes file names as well as commands: "list doom2.wad" reaches ListCommand as "LIST"
        // and "DOOM2.WAD". This is what lets the dispatch compare exactly, and why open WAD files
        // are looked up without regard to case.
        for (char* c = input; *c != '\0'; c++)
            *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
        // The words point into `input` and are used up before the next ReadLine overwrites it.
        Words words = SplitWords(input);
        if (words.count == 0) {
            ConPrintf("[Please enter a command or ? for help.]\n");
            continue;
        }
        if (!RunCommand(words))
            break;
    }
    ConPrintf("Goodbye...\n");
}
