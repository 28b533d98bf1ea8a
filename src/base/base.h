// The bottom of the program: fatal errors with the clean-ups their owners
// registered, the debug log and speaker sounds. It calls only the platform layer.
#pragma once
#include <cstdint>
#include <cstdio>

using Bool = int16_t;  // 1 or 0

// The options the bottom itself reads (set from the option table).
extern Bool Debug, Quiet, Quieter;
extern FILE* logfile;  // the debug log, none when closed

void Beep();
void PlaySound(int16_t freq, int16_t msec);
// Writes to the log when Debug is on and the log is open; a message starting
// with ':' gets the local time first.
void LogMessage(const char* logstr, ...) __attribute__((format(printf, 1, 2)));

// How the program is ending, as a clean-up sees it.
enum FatalEnd : int16_t {
    END_ERROR,        // a fatal error
    END_ERROR_AGAIN,  // a fatal error while the clean-ups of an earlier end were running
    END_SIGNAL,       // a termination signal
};
// When a clean-up runs: the stages in this order, the clean-ups of one stage
// in the order they were registered.
enum FatalStage : int16_t {
    STAGE_SCREEN,  // before the message: the screen gives way to the console
    STAGE_FILES,   // half-written output and temporary files go
    STAGE_LEVEL,   // the level held is recovered, then the level and the WAD files released
    STAGE_SWAP,    // the swap files go
    STAGE_COUNT
};
using FatalCleanUp = void (*)(FatalEnd how);
// Registers a clean-up for a fatal end; registering one again changes nothing.
void AtFatalEnd(FatalStage stage, FatalCleanUp cleanup);
// A last line of a fatal end (a clean-up's report), on the console and in the log.
void SayOnFatalEnd(const char* line);

// Beeps twice, runs the screen's clean-ups, writes the message to the console
// and the log, runs the other clean-ups and ends the program with exit code 5.
[[noreturn]] void ProgError(const char* errstr, ...) __attribute__((format(printf, 1, 2)));
// A termination signal: the clean-ups of a fatal end around the line
// "KRO ended by <signame>."; the platform then ends the process by the signal.
void EndByTerminationSignal(const char* signame);
