// Every test runs offscreen, also when the test program is started by hand:
// no window, and tones are recorded instead of played. As at the program's
// start-up, the clean-ups of a fatal end are registered and saving and the
// object operations talk to the user through the editor's screen. The user's
// state, settings and data folders are private ones, so the clipboard and the
// prefabs of a test never touch the real ones and no settings file or game
// data of the user reaches a test; nor do the game-data variables.
#include <gtest/gtest.h>

#include <cstdlib>

#include "edit.h"
#include "levels.h"
#include "platform/files.h"
#include "platform/system.h"
#include "swapmem.h"
#include "tempfiles.h"

namespace {

class OffscreenEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(MakeTempDir("kro-test-state", stateHome, sizeof stateHome));
        setenv("XDG_STATE_HOME", stateHome, 1);
        ASSERT_TRUE(MakeTempDir("kro-test-config", configHome, sizeof configHome));
        setenv("XDG_CONFIG_HOME", configHome, 1);
        ASSERT_TRUE(MakeTempDir("kro-test-data", dataHome, sizeof dataHome));
        setenv("XDG_DATA_HOME", dataHome, 1);
        unsetenv("DOOMWADDIR");
        unsetenv("DOOMWADPATH");
        SetOffscreenMode(true);
        InitTempFiles();
        InitRecovery();
        InitSwap();
        UseEditorTalk();
    }
    void TearDown() override
    {
        RemoveDirTree(stateHome);
        RemoveDirTree(configHome);
        RemoveDirTree(dataHome);
    }

private:
    char stateHome[4096] = "";
    char configHome[4096] = "";
    char dataHome[4096] = "";
};

const testing::Environment* const offscreen = testing::AddGlobalTestEnvironment(new OffscreenEnvironment);

}  // namespace
