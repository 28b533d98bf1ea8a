// The program's start-up and shut-down: the banner, the directory current at
// start-up, the termination signals, the editor's talk, then the shell.
#include "kro.h"

#include <exception>

#include "edit.h"
#include "levels.h"
#include "platform/console.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "wads.h"

// An exception that nothing caught (the C++ library out of memory, say) ends
// the program as a fatal error does, so the editor's changes are recovered.
[[noreturn]] static void UnexpectedEnd()
{
    ProgError("unexpected internal error (an uncaught exception)");
}

static void PrintBanner()
{
    ConPrintf("\nWelcome to the *NEW* KRO for DooM ][ v6.66\341.\n\n");
    ConPrintf("All new enhanced features:\n");
    ConPrintf("All DOOM ][ Wall & Floor Textures are available\n");
    ConPrintf("All DOOM ][ Objects & Linedefs etc. are also available\n");
    ConPrintf("Much more complete then KRO2\n\n");
}

int KroMain(int argc, char* argv[])
{
    current_directory(olddoompath);
    CatchTerminationSignals(EndByTerminationSignal);
    std::set_terminate(UnexpectedEnd);
    UseAudioDevice();
    UseEditorTalk();
    PrintBanner();
    ReadOptionsAndOpenWads(argc - 1, argv + 1);
    ShowRecoveryFiles();
    LogGameProgram();
    MainLoop();
    CloseWadFiles();
    LogMessage(": The end!\n\n\n");
    if (logfile != nullptr)
        fclose(logfile);
    return 0;
}
