// The editor's autosave: between passes of the loop, the level's unsaved
// changes go to its recovery file every AutoSave seconds, counted from the
// first change after the level was loaded or saved.
#include "edit.h"
#include "kro.h"
#include "levels.h"
#include "menus.h"
#include "platform/system.h"

static Bool Changed = 0;           // the level had unsaved changes in the last pass
static int64_t ChangedSince = 0;  // the clock when the changes began or were last written
static Bool FailureShown = 0;     // a failed autosave was told (once for each level opened)

void ResetAutosave()
{
    Changed = 0;
    ChangedSince = 0;
    FailureShown = 0;
}

static void TellFailure(EditorState* st)
{
    LogMessage(": The autosave failed: %s\n", RecoveryFailure);
    if (FailureShown)
        return;
    FailureShown = 1;
    Notify(-1, -1, "The autosave could not write the recovery file:", RecoveryFailure);
    st->RedrawMap = 1;
}

void AutosaveBetweenPasses(EditorState* st)
{
    if (!LevelNeedsRecovery() || st->Quit) {
        DropRecoveryFile();  // saved since: the file is out of date
        Changed = 0;
        return;
    }
    const int64_t now = MonotonicMs();
    if (!Changed) {
        Changed = 1;
        ChangedSince = now;
    }
    if (AutoSave <= 0 || st->DragObject || st->StretchSelBox)
        return;
    if (now - ChangedSince < static_cast<int64_t>(AutoSave) * 1000)
        return;
    ChangedSince = now;
    if (WriteRecoveryFile())
        LogMessage(": Autosaved to \"%s\".\n", RecoveryFileName());
    else
        TellFailure(st);
}
