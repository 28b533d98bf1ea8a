// The bottom of the program: fatal errors and the registry of clean-ups that
// run before the program ends, the debug log and speaker sounds.
#include "base.h"

#include <cstdarg>
#include <cstdlib>

#include "platform/console.h"
#include "platform/sound.h"
#include "platform/system.h"

// Fatal ends run through a table of clean-ups that other code fills beforehand with AtFatalEnd.
// ProgError and EndByTerminationSignal both run the screen stage, write their message, then run
// the remaining stages in enum order. ProgError exits the process, while EndByTerminationSignal
// returns to its caller. Log output needs both Debug and an open logfile.
Bool Debug = 0;
Bool Quiet = 0;
Bool Quieter = 0;
FILE* logfile = nullptr;

void Beep()
{
    if (!Quieter)
        PlayTone(640, 100);
}

void PlaySound(int16_t freq, int16_t msec)
{
    if (!Quiet)
        PlayTone(freq, msec);
}

void LogMessage(const char* logstr, ...)
{
    if (!Debug || logfile == nullptr)
        return;
    // The colon is still printed: ": Ended" comes out as the time followed by ": Ended".
    if (logstr[0] == ':') {
        char stamp[25];
        LocalTimeText(stamp);
        FilePrintf(logfile, "%s", stamp);
    }
    va_list args;
    va_start(args, logstr);
    VFilePrintf(logfile, logstr, args);
    va_end(args);
    fflush(logfile);
}

// ---------------------------------------------------------------------------
// The clean-ups.

static constexpr int32_t MaxCleanUps = 8;  // per stage

struct StageCleanUps {
    FatalCleanUp cleanups[MaxCleanUps];
    int32_t count;
};

static StageCleanUps Registered[STAGE_COUNT];

void AtFatalEnd(FatalStage stage, FatalCleanUp cleanup)
{
    StageCleanUps& s = Registered[stage];
    // Duplicates are looked for within this stage only, so one function can be registered under
    // two stages.
    for (int32_t n = 0; n < s.count; n++)
        if (s.cleanups[n] == cleanup)
            return;
    if (s.count == MaxCleanUps)
        ProgError("too many clean-ups for one stage of a fatal end (BUG!)");
    s.cleanups[s.count++] = cleanup;
}

static void RunCleanUps(FatalStage stage, FatalEnd how)
{
    const StageCleanUps& s = Registered[stage];
    // The count is read again each round, so a clean-up added to this stage meanwhile runs too.
    for (int32_t n = 0; n < s.count; n++)
        s.cleanups[n](how);
}

static void RunCleanUpsAfterMessage(FatalEnd how)
{
    for (int16_t stage = STAGE_FILES; stage < STAGE_COUNT; stage++)
        RunCleanUps(static_cast<FatalStage>(stage), how);
}

void SayOnFatalEnd(const char* line)
{
    ConPrintf("%s\n", line);
    fflush(stdout);
    if (Debug && logfile != nullptr) {
        FilePrintf(logfile, "%s\n", line);
        fflush(logfile);
    }
}

// ---------------------------------------------------------------------------
// The fatal end.

static bool Leaving = false;  // the clean-ups of a fatal end are running

// Writes the three pieces of a fatal message to one stream.
static void WriteProgError(FILE* out, const char* errstr, va_list args)
{
    FilePrintf(out, "\nProgram Error: *** ");
    VFilePrintf(out, errstr, args);
    FilePrintf(out, " ***\n");
    fflush(out);
}

void ProgError(const char* errstr, ...)
{
    // Leaving is never reset, so an error raised by a clean-up after the message comes back here
    // as END_ERROR_AGAIN and goes through the stages from the start.
    const FatalEnd how = Leaving ? END_ERROR_AGAIN : END_ERROR;
    Beep();
    Beep();
    RunCleanUps(STAGE_SCREEN, how);
    va_list args;
    va_start(args, errstr);
    WriteProgError(stdout, errstr, args);
    va_end(args);
    if (Debug && logfile != nullptr) {
        // The first write used up args, so the list must be started again before the second.
        va_start(args, errstr);
        WriteProgError(logfile, errstr, args);
        va_end(args);
    }
    Leaving = true;
    RunCleanUpsAfterMessage(how);
    exit(5);
}

void EndByTerminationSignal(const char* signame)
{
    RunCleanUps(STAGE_SCREEN, END_SIGNAL);
    ConPrintf("\nKRO ended by %s.\n", signame);
    LogMessage(": Ended by %s.\n", signame);
    // Set before the clean-ups, so that a ProgError from one of them reports END_ERROR_AGAIN.
    Leaving = true;
    RunCleanUpsAfterMessage(END_SIGNAL);
}
