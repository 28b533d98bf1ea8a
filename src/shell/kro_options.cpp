// The option table shared by the command line and the configuration file, the
// option variables and the two parsers.
#include "kro.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "memory.h"
#include "platform/console.h"
#include "platform/files.h"

// Holds the program's settings with their defaults and fills them from command line words and from
// a configuration file. Both parsers look an option up in one table, whose type decides how the
// text is converted and whose data pointer names the variable to set. A single value is
// overwritten, so the source parsed last wins, while patch WAD names from both sources gather in
// one list in reading order. Command line strings stay pointers into argv; configuration strings
// are copied to the heap, because the line buffer they are parsed in is reused. Malformed input
// goes to ProgError.
Bool Expert = 0;
Bool SwapButtons = 0;
const char DefaultMainWad[] = "DOOM2.WAD";
const char* MainWad = DefaultMainWad;
// Null until the first patch WAD is named, then a heap array of names that ends with a null
// pointer.
char** PatchWads = nullptr;
const char* CfgFile = "KRO.INI";
// The integer settings must stay int16_t, because SetInteger stores through an int16_t pointer
// whatever the variable is declared as.
int16_t InitialScale = 8;
int16_t VideoMode = 2;
const char* BGIDriver = "VESA";
Bool FakeCursor = 0;
Bool CirrusCursor = 0;
Bool Colour2 = 0;
Bool InfoShown = 1;
Bool AdditiveSelBox = 0;
int16_t SplitFactor = 8;
const char* DefaultWallTexture = "GRAY4";
const char* DefaultLowerTexture = "GRAY1";
const char* DefaultUpperTexture = "ICKWALL2";
const char* DefaultFloorTexture = "FLOOR0_3";
const char* DefaultCeilingTexture = "FLAT18";
int16_t DefaultFloorHeight = 0;
int16_t DefaultCeilingHeight = 128;
Bool Select0 = 0;
// ChooseGameProgram compares DoomPath and DoomExe with these two arrays by address, not by text.
// An option that spells out the same text as the default therefore still counts as set, and turns
// off the search for another game program.
const char DefaultDoomPath[] = "DOOM2.EXE";
const char DefaultDoomExe[] = "doom2.exe";
const char* DoomPath = DefaultDoomPath;
const char* DoomExe = DefaultDoomExe;
const char* DoomArgs = "";
int16_t AutoSave = 300;
const char* TargetOption = "vanilla";


// The data pointer is untyped, so each row's type must fit its variable: int16_t storage for
// booleans and integers, const char* for OPT_STRING, char** for OPT_STRINGLIST and OPT_STRINGACC.
// A null short name means that the option has only its long one. "file" and "pwad" share
// PatchWads, so their names mix in the order given. The OPT_END row must stay last, since both
// lookups stop there.
OptDesc options[] = {
    {"d", "debug", OPT_BOOLEAN, "Debug mode ON", "Debug mode OFF", &Debug},
    {"q", "quiet", OPT_BOOLEAN, "Quiet mode ON", "Quiet mode OFF", &Quiet},
    {"qq", "quieter", OPT_BOOLEAN, "Quieter mode ON", "Quieter mode OFF", &Quieter},
    {"e", "expert", OPT_BOOLEAN, "Expert mode ON", "Expert mode OFF", &Expert},
    {"sb", "swapbuttons", OPT_BOOLEAN, "Mouse buttons swapped", "Mouse buttons restored", &SwapButtons},
    {"w", "main", OPT_STRING, "Main WAD file", nullptr, &MainWad},
    {nullptr, "file", OPT_STRINGLIST, "Patch WAD file", nullptr, &PatchWads},
    {"pw", "pwad", OPT_STRINGACC, "Patch WAD file", nullptr, &PatchWads},
    {nullptr, "config", OPT_STRING, "Config file", nullptr, &CfgFile},
    {"z", "zoom", OPT_INTEGER, "Initial zoom factor", nullptr, &InitialScale},
    {"v", "video", OPT_INTEGER, "Default video mode", nullptr, &VideoMode},
    {nullptr, "bgi", OPT_STRING, "Default video driver", nullptr, &BGIDriver},
    {"fc", "fakecursor", OPT_BOOLEAN, "Fake cursor ON", "Fake cursor OFF", &FakeCursor},
    {"cc", "cirruscursor", OPT_BOOLEAN, "Cirrus hardware cursor ON", "Cirrus hardware cursor OFF", &CirrusCursor},
    {"c", "color2", OPT_BOOLEAN, "Alternate Things color set", "Normal Things color set", &Colour2},
    {"i", "infobar", OPT_BOOLEAN, "Info bar shown", "Info bar hidden", &InfoShown},
    {"a", "addselbox", OPT_BOOLEAN, "Additive selection box", "Select objects in box only", &AdditiveSelBox},
    {"sf", "splitfactor", OPT_INTEGER, "Split factor", nullptr, &SplitFactor},
    {nullptr, "walltexture", OPT_STRING, "Default wall texture", nullptr, &DefaultWallTexture},
    {nullptr, "lowertexture", OPT_STRING, "Default lower wall texture", nullptr, &DefaultLowerTexture},
    {nullptr, "uppertexture", OPT_STRING, "Default upper wall texture", nullptr, &DefaultUpperTexture},
    {nullptr, "floortexture", OPT_STRING, "Default floor texture", nullptr, &DefaultFloorTexture},
    {nullptr, "ceiltexture", OPT_STRING, "Default ceiling texture", nullptr, &DefaultCeilingTexture},
    {nullptr, "floorheight", OPT_INTEGER, "Default floor height", nullptr, &DefaultFloorHeight},
    {nullptr, "ceilheight", OPT_INTEGER, "Default ceiling height", nullptr, &DefaultCeilingHeight},
    {"s0", "select0", OPT_BOOLEAN, "Select 0 by default", "No default selection", &Select0},
    {nullptr, "doompath", OPT_STRING, "Doom 2 EXE path", nullptr, &DoomPath},
    {nullptr, "doomexe", OPT_STRING, "Doom 2 EXE name", nullptr, &DoomExe},
    {nullptr, "doomargs", OPT_STRING, "Doom 2 arguments", nullptr, &DoomArgs},
    {nullptr, "autosave", OPT_INTEGER, "Autosave interval in seconds", nullptr, &AutoSave},
    {nullptr, "target", OPT_STRING, "Game target", nullptr, &TargetOption},
    {nullptr, nullptr, OPT_END, nullptr, nullptr, nullptr},
};

// Stores the pointer itself, not a copy, so the item must live as long as the list. The list may
// move when it grows; callers must read it again through `list` afterwards.
void AppendItemToList(char*** list, char* item)
{
    if (*list == nullptr) {
        *list = static_cast<char**>(GetMemory(2 * sizeof(char*)));
        (*list)[0] = item;
        (*list)[1] = nullptr;
        return;
    }
    // Finds the terminator by counting. With two items n is 2, the array grows to 4 slots, the new
    // item goes into slot 2 and the new terminator into slot 3.
    uint32_t n = 0;
    while ((*list)[n] != nullptr)
        n++;
    *list = static_cast<char**>(ResizeMemory(*list, (n + 2) * sizeof(char*)));
    (*list)[n] = item;
    (*list)[n + 1] = nullptr;
}

// Decimal conversion as atoi does it: leading white space and a sign allowed,
// stops at the first non-digit, no digits give 0; the result wraps to 16 bits.
static int16_t ConvertInteger(const char* text)
{
    while (isspace(static_cast<unsigned char>(*text)))
        text++;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // Unsigned arithmetic makes overflow wrap instead of being undefined. "70000" ends as 70000 -
    // 65536 = 4464, and "-5" becomes 4294967291, whose low 16 bits read as -5.
    uint32_t value = 0;
    while (isdigit(static_cast<unsigned char>(*text)))
        value = value * 10 + static_cast<uint32_t>(*text++ - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// Whether `a` exists and equals `b` ignoring the case of ASCII letters.
static bool SameNoCase(const char* a, const char* b)
{
    // Options without a short name pass null here, so this test lets the lookups compare without
    // checking first. Only `a` may be null.
    if (a == nullptr)
        return false;
    while (*a != '\0' && tolower(static_cast<unsigned char>(*a)) == tolower(static_cast<unsigned char>(*b))) {
        a++;
        b++;
    }
    // The loop ends at the end of `a` or at the first difference. Comparing once more tells the
    // two apart: only when both strings ended together are the characters equal, so "file" does
    // not match "files".
    return tolower(static_cast<unsigned char>(*a)) == tolower(static_cast<unsigned char>(*b));
}

static void PrintBoolean(const OptDesc* opt, Bool value)
{
    const char* msg = value ? opt->msg_if_true : opt->msg_if_false;
    if (msg != nullptr)
        ConPrintf("%s.\n", msg);
}

static void PrintValue(const OptDesc* opt, const char* value)
{
    if (opt->msg_if_true != nullptr)
        ConPrintf("%s: %s.\n", opt->msg_if_true, value);
}

static void SetInteger(const OptDesc* opt, const char* text)
{
    // Text without digits is no error here: it sets the option to 0.
    int16_t value = ConvertInteger(text);
    *static_cast<int16_t*>(opt->data_ptr) = value;
    if (opt->msg_if_true != nullptr)
        ConPrintf("%s: %d.\n", opt->msg_if_true, value);
}

// The copies that configuration files gave the string options, by option: a
// value set again (in a file or on the command line) frees the copy it replaces.
static char* ConfigCopies[std::size(options)];

// `copy` is the heap block behind `value`, or null when the text belongs to argv and must not be
// freed.
static void SetString(const OptDesc* opt, const char* value, char* copy = nullptr)
{
    // The slot is found by the option's position in the table, so `opt` must point into `options`
    // itself, not to a copy of a row.
    char*& held = ConfigCopies[opt - options];
    if (held != nullptr)
        FreeMemory(held);
    // Stored even when null: a command line value then clears the slot, and the block just freed
    // cannot be freed again by a later setting.
    held = copy;
    *static_cast<const char**>(opt->data_ptr) = value;
    PrintValue(opt, value);
}

// The list keeps `value` itself, so callers pass either an argv word or a fresh copy, never the
// configuration line buffer.
static void AppendString(const OptDesc* opt, char* value)
{
    AppendItemToList(static_cast<char***>(opt->data_ptr), value);
    PrintValue(opt, value);
}

// Accepts the short or the long name in either case, without the leading sign. Null means that
// there is no such option.
static const OptDesc* FindCommandLineOption(const char* name)
{
    for (const OptDesc* opt = options; opt->opt_type != OPT_END; opt++) {
        if (SameNoCase(opt->short_name, name) || SameNoCase(opt->long_name, name))
            return opt;
    }
    return nullptr;
}

// Looks at the first character only, so a file whose name starts with '-' or '+' ends a "-file"
// list and is taken as an option.
static bool IsOptionWord(const char* arg)
{
    return arg[0] == '-' || arg[0] == '+';
}

// A word that is no option but names an existing file is a patch WAD, as after
// "-file": a desktop or file manager starts "kro FILE...". Any other word is an error.
static void AddNamedFile(char* arg)
{
    // Execution must not continue past ProgError; here and in the parsers the following lines
    // count on a valid argument.
    if (!IsRegularFile(arg))
        ProgError("options must start with '-' or '+'");
    AppendString(FindCommandLineOption("file"), arg);
}

// Reading starts at index 0, so argv has to begin with the first real argument. The program's own
// name would be taken as a patch WAD.
void ParseCommandLineOptions(int argc, char* argv[])
{
    for (int i = 0; i < argc; i++) {
        char* arg = argv[i];
        if (!IsOptionWord(arg)) {
            AddNamedFile(arg);
            continue;
        }
        // Help is tested before the table lookup, since it has no row there. The options before it
        // have already been applied, those after it are not read.
        if (strcmp(arg, "-?") == 0 || SameNoCase(arg, "-h") || SameNoCase(arg, "-help")) {
            Usage(stdout);
            exit(0);
        }
        const OptDesc* opt = FindCommandLineOption(arg + 1);
        if (opt == nullptr)
            ProgError("invalid argument: \"%s\"", arg);
        // The sign matters for booleans only: "-i" sets InfoShown to 1 and "+i" to 0. The other
        // types treat both signs alike.
        if (opt->opt_type == OPT_BOOLEAN) {
            Bool value = arg[0] == '-' ? 1 : 0;
            *static_cast<int16_t*>(opt->data_ptr) = value;
            PrintBoolean(opt, value);
            continue;
        }
        if (opt->opt_type > OPT_STRINGLIST)
            ProgError("unknown option type (BUG!)");
        // Only the presence of a next word is checked, not its form. "-floorheight -16" therefore
        // takes -16 as the value, while "-file -d" passes the test but adds no file.
        if (i + 1 >= argc)
            ProgError("missing argument after \"%s\"", arg);
        switch (opt->opt_type) {
        // The increment of i consumes the value, so that the outer loop does not read it as an
        // option of its own.
        case OPT_INTEGER:
            SetInteger(opt, argv[++i]);
            break;
        case OPT_STRING:
            SetString(opt, argv[++i]);
            break;
        case OPT_STRINGACC:
            AppendString(opt, argv[++i]);
            break;
        default:  // OPT_STRINGLIST: every following word up to the next option
            while (i + 1 < argc && !IsOptionWord(argv[i + 1]))
                AppendString(opt, argv[++i]);
            break;
        }
    }
}

// White space as the C library's isspace sees it in the C locale.
static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

static char* CopyString(const char* text)
{
    // One byte more than the length, so that the terminator is copied along.
    size_t len = strlen(text);
    char* copy = static_cast<char*>(GetMemory(static_cast<uint32_t>(len + 1)));
    memcpy(copy, text, len + 1);
    return copy;
}

static void SetConfigBoolean(const OptDesc* opt, const char* name, const char* value)
{
    Bool result;
    // Anything outside these eight words, an empty value included, is an error; `result` is thus
    // set on each path that reaches the assignment.
    if (SameNoCase(value, "yes") || SameNoCase(value, "true") || SameNoCase(value, "on") || SameNoCase(value, "1"))
        result = 1;
    else if (SameNoCase(value, "no") || SameNoCase(value, "false") || SameNoCase(value, "off") || SameNoCase(value, "0"))
        result = 0;
    else
        ProgError("invalid value for option %s: \"%s\"", name, value);
    *static_cast<int16_t*>(opt->data_ptr) = result;
    PrintBoolean(opt, result);
}

// A "file" line names several patch WADs separated by white space.
static void AppendConfigWords(const OptDesc* opt, char* value)
{
    // Only separators are looked for, so a name with a space in it needs a "pwad" line instead. An
    // empty value adds nothing.
    char* p = value;
    for (;;) {
        while (*p != '\0' && IsBlank(*p))
            p++;
        if (*p == '\0')
            return;
        char* word = p;
        while (*p != '\0' && !IsBlank(*p))
            p++;
        // The separator is overwritten to end the word for the copy, then put back so that the
        // scan can go on. At the last word the saved character is the terminator itself, and the
        // next round returns.
        char saved = *p;
        *p = '\0';
        AppendString(opt, CopyString(word));
        *p = saved;
    }
}

static void ApplyConfigOption(const char* filename, const char* name, char* value)
{
    const OptDesc* opt = options;
    // Only long names count in a configuration file: "main = X.WAD" works where "w = X.WAD" is
    // refused.
    while (opt->opt_type != OPT_END && !SameNoCase(opt->long_name, name))
        opt++;
    if (opt->opt_type == OPT_END)
        ProgError("Invalid option in %s: \"%s\"", filename, name);
    switch (opt->opt_type) {
    case OPT_BOOLEAN:
        SetConfigBoolean(opt, name, value);
        break;
    case OPT_INTEGER:
        SetInteger(opt, value);
        break;
    case OPT_STRING: {
        char* copy = CopyString(value);
        // Passed twice: once as the new value and once as the block to free when the option is set
        // again.
        SetString(opt, copy, copy);
        break;
    }
    case OPT_STRINGACC:
        // The whole rest of the line is one file name, spaces included.
        AppendString(opt, CopyString(value));
        break;
    case OPT_STRINGLIST:
        AppendConfigWords(opt, value);
        break;
    default:
        ProgError("unknown option type (BUG!)");
    }
}

// One line without its line feed: "name = value".
static void ParseConfigLine(const char* filename, char* line)
{
    // Cuts the line in place: `name` and the value are pointers into it. "zoom=4" and "zoom = 4"
    // both give the name "zoom" and the value "4".
    char* name = line;
    while (IsBlank(*name))
        name++;
    char* p = name;
    while (*p != '\0' && *p != '=' && !IsBlank(*p))
        p++;
    if (*p == '\0')
        ProgError("invalid line in %s (ends prematurely)", filename);
    // A blank ended the name, so the name is cut here and only blanks may stand before the '='. If
    // the name ran straight into the '=', the cut after this block ends it.
    if (*p != '=') {
        *p++ = '\0';
        while (IsBlank(*p))
            p++;
        if (*p != '=')
            ProgError("invalid line in %s (no '=')", filename);
    }
    *p++ = '\0';
    // The value runs to the end of the line, blanks at its end included. It may be empty, which
    // gives an empty string option or an integer of 0.
    while (IsBlank(*p))
        p++;
    ApplyConfigOption(filename, name, p);
}

bool ParseConfigFileOptions(const char* filename)
{
    // A directory cannot be opened as a file, as on the original system.
    FILE* cfg = IsDirectory(filename) ? nullptr : OpenFile(filename, "r");
    // Not fatal: the settings keep their values and the caller learns of it from the result.
    if (cfg == nullptr) {
        ConPrintf("Warning: Configuration file not found (%s)\n", filename);
        return false;
    }
    char line[1024];
    while (fgets(line, sizeof line, cfg) != nullptr) {
        // "zoom = 4" with both line end characters has length 10. The carriage return at index 8
        // becomes the line feed, index 9 the terminator, and the length drops to 9.
        size_t len = strlen(line);
        // Text mode as on the original system: a carriage return before the line feed is not data.
        if (len >= 2 && line[len - 2] == '\r' && line[len - 1] == '\n') {
            line[len - 2] = '\n';
            line[--len] = '\0';
        }
        // '#' starts a comment only in the first column. The length test skips empty lines, which
        // hold just the line feed by now.
        if (line[0] == '#' || len < 2)
            continue;
        // The last line of a file may come without a line feed, so it is removed only where there
        // is one.
        if (line[len - 1] == '\n')
            line[len - 1] = '\0';
        ParseConfigLine(filename, line);
    }
    fclose(cfg);
    return true;
}

static const char* const UsageLines[] = {
    "Usage:\n",
    "KRO [-w <main_wad_file>] [-doomexe <doom_exe_name>] [-d] [-sb] [-c] [-q] [-qq] [-e] [-a] [-i] [-z <zoom>] [-bgi <driver>] [-v <mode>] [-fc] [-config <ini_file>]\n",
    "    [-pw <pwad_file>] [-file <pwad_files>...]\n",
    "   -w    Gives the name of the main wad file (also -main).  Default is DOOM.WAD\n",
    "   -d    Enter debug mode (also -debug).\n",
    "   -c    Use the alternate Things color set (also -color2).\n",
    "   -q    Suppresses some sounds (also -quiet).\n",
    "   -qq   Suppresses all sounds (also -quieter).\n",
    "   -e    Stops prompts for confirmation (also -expert).\n",
    "   -a    To have an additive selection box (also -addselbox).\n",
    "   -i    Show the info bar in the editors (also -infobar).\n",
    "   -z    Set the initial zoom factor for the editors (also -zoom).\n",
    "   -v    Set the default video mode number (also -video).\n",
    "   -bgi  Set the default video driver (*.BGI file).\n",
    "   -fc   Use a \"fake\" mouse cursor (also -fakecursor).\n",
    "   -sb   Swaps the mouse buttons (also -swapbuttons).\n",
    "   -pw   To add one patch wad file to be loaded; may be repeated (also -pwad).\n",
    "   -file To add a list of patch wad files to be loaded.\n",
    "   -config Gives the name of the config file.\n",
    "   -doompath Specifies the path only of doom2.exe.\n",
    "Put a '+' instead of a '-' before boolean options to reverse their effect.\n",
};

// Each line goes through "%s", so a percent sign in the text would print as it is.
void Usage(FILE* where)
{
    for (const char* line : UsageLines)
        FilePrintf(where, "%s", line);
}
