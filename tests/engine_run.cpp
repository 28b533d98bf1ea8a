// Test helper: saved levels played in real engines (see engine_run.h).
#include "engine_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

KroRun PlayDemo(const std::string& dir, const std::string& engine, const std::string& options,
                const std::string& pwad, const std::string& demo)
{
    std::string command = "cd " + dir + " && HOME=" + dir + " XDG_DATA_HOME=" + dir + " XDG_CONFIG_HOME=" + dir +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 " + engine + " -iwad " +
                          FreedoomPath + " -file " + pwad + " " + options + " " + demo +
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

int32_t DemoTics(const std::string& demo)
{
    return demo.size() <= 14 ? 0 : static_cast<int32_t>((demo.size() - 14) / 4);
}

std::string DsdaTimed(int32_t tics)
{
    return "Timed " + std::to_string(tics) + " gametics";
}

std::string ChocolateTimed(int32_t tics)
{
    return "timed " + std::to_string(tics) + " gametics";
}
