// A level rebuilt by kro-bsp played in real engines: freedoom2's DEMO3 (which
// plays MAP02) runs to its last tic on the rebuilt MAP02 with no warning, error
// or crash, in dsda-doom and in Chocolate Doom (the original renderer's limits).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine_run.h"
#include "kro_run.h"
#include "wadwriter.h"

namespace {

std::string Dir;
std::string Demo;
int32_t DemoTics = 0;

// Rebuilds MAP02 with kro-bsp and extracts DEMO3, once; false (with the reason
// in `why`) when that failed. Done from each test's set-up, so that a failure
// fails the tests instead of skipping them.
bool Prepare(std::string* why)
{
    static int state = 0;  // 0 not tried, 1 ready, -1 failed
    static std::string reason;
    if (state == 0) {
        state = -1;
        Dir = MakeScratchDir();
        std::string command =
            std::string(KRO_BSP_BINARY) + " -w " + FreedoomPath + " -m MAP02 -o " + Dir + " > " + Dir + "/bsp.txt 2>&1";
        if (std::system(command.c_str()) != 0) {
            reason = "kro-bsp failed: " + ReadFileBytes(Dir + "/bsp.txt");
        } else {
            for (const WadRecord& entry : ReadWadImage(ReadFileBytes(FreedoomPath)).entries)
                if (entry.name == "DEMO3")
                    Demo = entry.data;
            if (Demo.size() <= 14) {
                reason = "freedoom2.wad holds no DEMO3";
            } else {
                // Header 13 bytes, one player's 4 bytes per tic, the end marker.
                DemoTics = static_cast<int32_t>((Demo.size() - 14) / 4);
                WriteFileBytes(Dir + "/DEMO3.LMP", Demo);
                state = 1;
            }
        }
    }
    *why = reason;
    return state == 1;
}

class EngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(Prepare(&why)) << why;
    }

    static KroRun Play(const std::string& engine, const std::string& options)
    {
        return PlayDemo(engine, options, Dir, Dir + "/MAP02.WAD", Dir + "/DEMO3.LMP");
    }
};

TEST_F(EngineTest, DsdaDoomPlaysTheDemoToItsEnd)
{
    KroRun run = Play("/usr/games/dsda-doom", "-fastdemo");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Timed " + std::to_string(DemoTics) + " gametics"), std::string::npos) << run.output;
    ExpectNoTrouble(run.output);
}

// Chocolate Doom ends a timed demo through its error exit, with the timing as the message.
TEST_F(EngineTest, ChocolateDoomPlaysTheDemoToItsEnd)
{
    KroRun run = Play("/usr/games/chocolate-doom", "-nogui -timedemo");
    EXPECT_NE(run.output.find("timed " + std::to_string(DemoTics) + " gametics"), std::string::npos) << run.output;
    ExpectNoTrouble(run.output);
}

}  // namespace
