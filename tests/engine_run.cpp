// Test helper (see engine_run.h).
#include "engine_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

KroRun PlayDemo(const std::string& engine, const std::string& options, const std::string& dir,
                const std::string& wad, const std::string& demo)
{
    std::string command = "cd " + dir + " && HOME=" + dir + " XDG_DATA_HOME=" + dir + " XDG_CONFIG_HOME=" + dir +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 " + engine + " -iwad " +
                          FreedoomPath + " -file " + wad + " " + options + " " + demo +
                          " -nosound -nomusic > " + dir + "/engine.txt 2>&1";
    int status = std::system(command.c_str());
    return {status, ReadFileBytes(dir + "/engine.txt")};
}

static std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

void ExpectNoTrouble(const std::string& output)
{
    std::string text = Lower(output);
    for (const char* word : {"warning", "error", "signal", "segmentation", "abort", "overflow", "bad "})
        EXPECT_EQ(text.find(word), std::string::npos) << "\"" << word << "\" in:\n" << output;
}

std::string WalkDemo(uint8_t map, int32_t tics)
{
    // Version 1.9, skill 3, episode 1, the map, no deathmatch, respawn or fast
    // monsters, no monsters, player 1 viewing, only player 1 in the game.
    std::string demo = {109, 2, 1, static_cast<char>(map), 0, 0, 0, 1, 0, 1, 0, 0, 0};
    for (int32_t t = 0; t < tics; t++) {
        const char turn = t % 70 < 10 ? 4 : 0;  // the turn is the high byte of the angle
        demo += {25, 0, turn, 0};               // forward, side, turn, buttons
    }
    demo += static_cast<char>(0x80);
    return demo;
}
