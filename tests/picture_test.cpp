// The picture of the map: Freedoom's MAP01 drawn in LineDefs mode and read back
// from its PNG file, checked against a rendering of its own (every linedef's
// midpoint drawn, nothing drawn far from the lines and things, the drawing's
// box the level's at the scale used); the screen and view left as they were;
// Print in the editor's File menu; the shell's P command and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "test_screen.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

struct Picture : PngPicture {
    bool Drawn(int64_t x, int64_t y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
        return rgb[at] != 0 || rgb[at + 1] != 0 || rgb[at + 2] != 0;
    }
};

Picture ReadPicture(const std::string& path)
{
    return Picture{ReadPngPicture(path)};
}

// The test's own view of the level in LineDefs mode: every vertex, and the
// things' crosses of 7 units, scaled so that the longer side takes 2048 pixels.
struct OwnView {
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9, scale = 0;
    double X(double x) const { return (x - minx) * scale; }
    double Y(double y) const { return (maxy - y) * scale; }
};

OwnView ViewOfLevel()
{
    OwnView v;
    auto widen = [&v](double x, double y, double r) {
        v.minx = std::min(v.minx, x - r);
        v.maxx = std::max(v.maxx, x + r);
        v.miny = std::min(v.miny, y - r);
        v.maxy = std::max(v.maxy, y + r);
    };
    for (int16_t n = 0; n < NumVertexes; n++)
        widen(Vertexes[n].x, Vertexes[n].y, 0);
    for (int16_t n = 0; n < NumThings; n++)
        widen(Things[n].xpos, Things[n].ypos, 7);
    v.scale = 2047.0 / std::max(v.maxx - v.minx, v.maxy - v.miny);
    return v;
}

// Distance in pixels from (px, py) to the segment between two points.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

class PictureTest : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        dir = MakeScratchDir();
    }
    void TearDown() override
    {
        EditorScreen::TearDown();
        CloseWadFiles();
        MasterDir = nullptr;
    }
    std::string dir;
};

TEST_F(PictureTest, Map01MatchesAnIndependentRenderingOfItsLinedefs)
{
    OpenMainWad(FreedoomPath);
    Level = FindMasterDir(MasterDir, "MAP01");
    ReadLevelData(1);
    const std::string path = dir + "/map01.png";
    ASSERT_TRUE(SaveMapPicture(OBJTYPE_LINEDEF, path.c_str()));
    const Picture pic = ReadPicture(path);
    const OwnView v = ViewOfLevel();
    const auto w = static_cast<uint32_t>(std::floor((v.maxx - v.minx) * v.scale + 1e-6)) + 1;
    const auto h = static_cast<uint32_t>(std::floor((v.maxy - v.miny) * v.scale + 1e-6)) + 1;
    ASSERT_EQ(std::max(pic.width, pic.height), 2048u);
    EXPECT_NEAR(pic.width, w, 1);
    EXPECT_NEAR(pic.height, h, 1);

    // The pixel at every linedef's midpoint, or one next to it, is drawn.
    int32_t missed = 0;
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const Vertex& s = Vertexes[LineDefs[n].start];
        const Vertex& e = Vertexes[LineDefs[n].end];
        const auto x = static_cast<int64_t>(std::lround(v.X((s.x + e.x) / 2.0)));
        const auto y = static_cast<int64_t>(std::lround(v.Y((s.y + e.y) / 2.0)));
        bool drawn = false;
        for (int64_t dy = -1; dy <= 1 && !drawn; dy++)
            for (int64_t dx = -1; dx <= 1 && !drawn; dx++)
                drawn = pic.Drawn(x + dx, y + dy);
        if (!drawn)
            missed++;
    }
    EXPECT_EQ(missed, 0) << "of " << NumLineDefs << " linedefs";

    // The drawing's box is the level's at that scale.
    int64_t left = INT64_MAX, right = -1, top = INT64_MAX, bottom = -1, drawncount = 0;
    for (int64_t y = 0; y < pic.height; y++)
        for (int64_t x = 0; x < pic.width; x++)
            if (pic.Drawn(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                drawncount++;
            }
    EXPECT_LE(left, 1);
    EXPECT_LE(top, 1);
    EXPECT_GE(right, static_cast<int64_t>(w) - 2);
    EXPECT_GE(bottom, static_cast<int64_t>(h) - 2);
    EXPECT_LT(drawncount, static_cast<int64_t>(pic.width) * pic.height / 10) << "lines, not a filled picture";

    // Nothing is drawn further than 3 pixels from every line and thing.
    int32_t stray = 0, sampled = 0;
    for (int64_t y = 5; y < pic.height; y += 37)
        for (int64_t x = 5; x < pic.width; x += 37) {
            double nearest = 1e9;
            for (int16_t n = 0; n < NumLineDefs; n++) {
                const Vertex& s = Vertexes[LineDefs[n].start];
                const Vertex& e = Vertexes[LineDefs[n].end];
                nearest = std::min(nearest, SegmentDistance(static_cast<double>(x), static_cast<double>(y),
                                                            v.X(s.x), v.Y(s.y), v.X(e.x), v.Y(e.y)));
            }
            for (int16_t n = 0; n < NumThings; n++)
                nearest = std::min(nearest, std::hypot(x - v.X(Things[n].xpos), y - v.Y(Things[n].ypos)) -
                                                7 * v.scale);
            if (nearest > 3) {
                sampled++;
                stray += pic.Drawn(x, y) ? 1 : 0;
            }
        }
    EXPECT_GT(sampled, 500);
    EXPECT_EQ(stray, 0);
    ForgetLevelData();
}

TEST_F(PictureTest, TheScreenAndTheViewAreLeftAsTheyWere)
{
    BuildTwoRooms();
    AddThing(64, 64, 1);
    SetColor(YELLOW);
    DrawScreenBox(10, 10, 100, 100);
    OrigX = 12;
    OrigY = -40;
    Scale = 0.5f;
    const std::vector<uint8_t> screen = Snapshot(0, 0, 640, 480);
    const std::string path = dir + "/ROOMS.PNG";
    ASSERT_TRUE(SaveMapPicture(OBJTYPE_THING, path.c_str()));
    EXPECT_EQ(Snapshot(0, 0, 640, 480), screen);
    EXPECT_EQ(OrigX, 12);
    EXPECT_EQ(OrigY, -40);
    EXPECT_EQ(Scale, 0.5f);
    EXPECT_EQ(ScrMaxX, 639);
    EXPECT_EQ(ScrCenterY, 239);
    // The rooms are 256 by 128 and the thing's circle lies inside them: 2048 by 1024 pixels.
    const Picture pic = ReadPicture(path);
    EXPECT_EQ(pic.width, 2048u);
    EXPECT_EQ(pic.height, 1024u);
    // The name is found as files are, ignoring case; an empty level has no picture.
    const std::string upper = dir + "/rooms.png";
    ASSERT_TRUE(SaveMapPicture(OBJTYPE_VERTEX, upper.c_str()));
    ClearLevel();
    EXPECT_FALSE(SaveMapPicture(OBJTYPE_THING, path.c_str()));
    EXPECT_FALSE(SaveMapPicture(OBJTYPE_THING, (dir + "/no/such/dir.png").c_str()));
}

TEST_F(PictureTest, PrintInTheFileMenuAsksTheNameAndWritesThePicture)
{
    BuildTwoRooms();
    EditorState st{};
    StartEditor(&st, 1);
    EditorPass(&st);
    const std::string path = dir + "/PRINTED.PNG";
    ScriptShiftState(SHIFT_ALT);
    ScriptKey(KEY_ALT_F);
    ScriptKey('p');
    ScriptKey(KEY_ESC);  // the file name: nothing written
    EditorPass(&st);
    ScriptKey(KEY_ALT_F);
    ScriptKey('p');
    for (char c : path)
        ScriptKey(static_cast<uint8_t>(c));
    ScriptKey(KEY_ENTER);
    ScriptKey(' ');  // the notice
    EditorPass(&st);
    ScriptShiftState(0);
    const Picture pic = ReadPicture(path);
    EXPECT_EQ(pic.width, 2048u);
    EXPECT_EQ(st.RedrawMap, 1);
    EXPECT_EQ(MadeChanges, 0);
    // An empty level has no picture, and says so rather than blame the file.
    ClearLevel();
    ClearRecordedTones();
    const std::string empty = dir + "/EMPTY.PNG";
    for (char c : empty)
        ScriptKey(static_cast<uint8_t>(c));
    ScriptKey(KEY_ENTER);
    ScriptKey(' ');  // the notice
    PrintMap(&st);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(ShowsNotice("The level is empty: there is no picture to write."));
    EXPECT_EQ(FilesIn(dir).count("EMPTY.PNG"), 0u);
    ForgetSelection(&st.Selected);
}

TEST(PictureShell, PictureCommandWritesPngsAndRefusesWhatItShould)
{
    const std::string dir = MakeScratchDir();
    const KroRun run = RunKro(dir, {"-main", FreedoomPath},
                              "p\np 33 x.png\np 1\nP 1 " + std::string(FreedoomPath) + "\npicture 7 map07.png\nq\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[Level number argument missing.]\n"), std::string::npos);
    EXPECT_NE(run.output.find("[Invalid game level number (33).]\n"), std::string::npos);
    EXPECT_NE(run.output.find("[Picture file name argument missing.]\n"), std::string::npos);
    EXPECT_NE(run.output.find("is opened and cannot be overwritten.]\n"), std::string::npos);
    EXPECT_NE(run.output.find("Saving a picture of MAP07 to \"MAP07.PNG\".\n"), std::string::npos);
    const Picture pic = ReadPicture(dir + "/MAP07.PNG");
    EXPECT_EQ(std::max(pic.width, pic.height), 2048u);
    EXPECT_EQ(FilesIn(dir).size(), 1u) << "nothing else written";
    // A level without vertices or things has no picture.
    TestWad empty;
    empty.entries.push_back({"MAP03", ""});
    for (const char* lump : LevelLumpNames)
        empty.entries.push_back({lump, ""});
    WriteWad(dir + "/EMPTY.WAD", empty);
    const KroRun nothing = RunKro(dir, {"-main", FreedoomPath, "-file", "EMPTY.WAD"}, "p 3 map03.png\nq\n");
    EXPECT_NE(nothing.output.find("[Level MAP03 is empty: there is no picture to write.]\n"), std::string::npos)
        << nothing.output;
    EXPECT_EQ(FilesIn(dir).count("MAP03.PNG"), 0u);
    const KroRun help = RunKro(dir, {"-main", FreedoomPath}, "?\nq\n");
    EXPECT_NE(help.output.find("P[icture] <LevelNum> <PngFile>    -- to save a picture of a level's map\n"),
              std::string::npos);
}

}  // namespace
