// How saving, the node builder, REJECT and BLOCKMAP, and the topology and
// construction operations talk to the user: the progress of a step, a yes/no
// question, a notice. The caller sets the functions: the editor draws its
// meters and boxes and asks in its dialogs (edit_talk.cpp); kro-bsp prints
// progress lines and answers as Expert mode does.
#pragma once
#include <cstdint>

#include "base.h"

// The steps of rebuilding a level's derived lumps, each shown with a meter.
enum SaveStep : int16_t {
    STEP_NODES,
    STEP_REJECT,
    STEP_BLOCKMAP,
};

struct UserTalk {
    // A step begins, with its title ("Rebuilding the NODES..."), its meter empty.
    void (*stepbegins)(SaveStep step, const char* title);
    // The step has come `done` (0 to 1) of the way.
    void (*stepmeter)(SaveStep step, float done);
    // The node builder's counts changed: OBJTYPE_SIDEDEF (the initial segs are
    // made), OBJTYPE_VERTEX (a split added a vertex) or OBJTYPE_SSECTOR (a
    // sub-sector was made; `done` is the share of the segs made so far).
    void (*nodecounts)(int objtype, float done);
    // A yes/no question in one or two lines (line2 may be none); 1 for yes.
    // Expert mode answers yes unasked. `row` is the top of the editor's box,
    // -1 for the middle of the screen.
    Bool (*ask)(int16_t row, const char* line1, const char* line2);
    // A notice the user acknowledges (line2 may be none).
    void (*notify)(const char* line1, const char* line2);
    // Why a save was refused; the level is kept as it is.
    void (*refused)(const char* reason);
    // A line shown while the work goes on, not waited for.
    void (*say)(const char* line);
};

// Set by the program at start-up; until then nothing is shown and every
// question is answered yes, as in Expert mode.
extern UserTalk Talk;
