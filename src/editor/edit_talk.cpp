// The editor's side of the talk of saving, the node builder and the object
// operations: the step boxes with their meters at the right of the screen, the
// node builder's counts at the left, the questions and notices in its dialog
// boxes; Expert mode answers the questions yes without asking.
#include "edit.h"

#include "gfx.h"
#include "menus.h"
#include "mouse.h"
#include "nodes.h"
#include "talk.h"

// The top of each step's box; its meter is 28 pixels lower.
static int16_t StepTop(SaveStep step)
{
    switch (step) {
    case STEP_NODES: return 0;
    case STEP_REJECT: return 80;
    default: return 160;
    }
}

static void ShowMeter(int16_t y0, float value)
{
    HidePointerIfUsed();
    DrawScreenMeter(225, y0, static_cast<int16_t>(ScrMaxX - 10), static_cast<int16_t>(y0 + 20), value);
    ShowPointerIfUsed();
}

// A 3-D box at the right of the screen with a title and an empty meter below
// it; the screen is cleared before the first step.
static void ShowStepBox(SaveStep step, const char* title)
{
    if (step == STEP_NODES) {
        HidePointerIfUsed();
        ClearScreen();
        ShowPointerIfUsed();
    }
    const int16_t y0 = StepTop(step);
    HidePointerIfUsed();
    DrawScreenBox3D(218, y0, ScrMaxX, static_cast<int16_t>(y0 + 55));
    SetColor(WHITE);
    DrawScreenText(225, static_cast<int16_t>(y0 + 10), "%s", title);
    DrawScreenBoxHollow(225, static_cast<int16_t>(y0 + 28), static_cast<int16_t>(ScrMaxX - 10),
                        static_cast<int16_t>(y0 + 48));
    DrawScreenMeter(225, static_cast<int16_t>(y0 + 28), static_cast<int16_t>(ScrMaxX - 10),
                    static_cast<int16_t>(y0 + 48), 0.0f);
    ShowPointerIfUsed();
}

static void ShowStepMeter(SaveStep step, float done)
{
    ShowMeter(static_cast<int16_t>(StepTop(step) + 28), done);
}

static void ShowVertexCount()
{
    DrawScreenBox3D(0, 0, 203, 22);
    DrawScreenText(10, 8, "Number of Vertices: %d", BuildVertexCount());
}

static void ShowSideDefCount()
{
    DrawScreenBox3D(0, 30, 203, 52);
    DrawScreenText(10, 38, "Number of SideDefs: %d", NumSideDefs);
}

static void ShowSegCount(float done)
{
    DrawScreenBox3D(0, 60, 203, 92);
    DrawScreenText(10, 68, "Number of Segs:     %d", NumSegs);
    DrawScreenText(10, 78, "Number of SSectors: %d", NumSSectors);
    DrawScreenMeter(225, 28, static_cast<int16_t>(ScrMaxX - 10), 48, done);
}

static void ShowNodeCounts(int objtype, float done)
{
    HidePointerIfUsed();
    if (objtype == OBJTYPE_SIDEDEF)
        ShowSideDefCount();
    else if (objtype == OBJTYPE_VERTEX)
        ShowVertexCount();
    else
        ShowSegCount(done);
    ShowPointerIfUsed();
}

static Bool AskUnlessExpert(int16_t row, const char* line1, const char* line2)
{
    return Expert || Confirm(-1, row, line1, line2);
}

static void NotifyCentred(const char* line1, const char* line2)
{
    Notify(-1, -1, line1, line2);
}

// Expert mode shows the reason without waiting for a key.
static void ShowRefusal(const char* reason)
{
    if (Expert)
        DisplayMessage(-1, -1, "%s", reason);
    else
        Notify(-1, -1, reason, nullptr);
}

static void ShowLine(const char* line)
{
    DisplayMessage(-1, -1, "%s", line);
}

void UseEditorTalk()
{
    Talk = UserTalk{ShowStepBox, ShowStepMeter, ShowNodeCounts, AskUnlessExpert, NotifyCentred, ShowRefusal, ShowLine};
}
