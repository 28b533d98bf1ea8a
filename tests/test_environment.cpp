// Every test runs offscreen, also when the test program is started by hand:
// no window, and tones are recorded instead of played. As at the program's
// start-up, the clean-ups of a fatal end are registered and saving and the
// object operations talk to the user through the editor's screen.
#include <gtest/gtest.h>

#include "edit.h"
#include "levels.h"
#include "platform/system.h"
#include "swapmem.h"
#include "tempfiles.h"

namespace {

class OffscreenEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        SetOffscreenMode(true);
        InitTempFiles();
        InitRecovery();
        InitSwap();
        UseEditorTalk();
    }
};

const testing::Environment* const offscreen = testing::AddGlobalTestEnvironment(new OffscreenEnvironment);

}  // namespace
