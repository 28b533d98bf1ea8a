// The thing vocabulary: every known type's name, colours in both colour sets and
// radius, the fallbacks for unknown types, the angle names and the appearance
// flag names, with the reuse of their result buffers; the sprites the game
// shows the types with, against freedoom2's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "kro.h"
#include "kro_run.h"
#include "level_builder.h"
#include "things.h"

namespace {

// Checks the lookups for thing types, angles and appearance flags against hand-written tables,
// then sweeps the 16-bit range to show that no other number is recognised. The answers depend on
// two settings outside the calls: Colour2, which the fixture saves and restores, and the game
// target, which a TargetScope object selects. Generated names come back in a buffer that the next
// such call overwrites, so each result is compared before another is asked for. The sprite test
// reads the WAD directory by itself and holds the editor's sprite table against the names found
// there.
struct KnownThing {
    int16_t type;
    int16_t colour;   // normal set
    int16_t colour2;  // alternate set
    int16_t radius;
    const char* name;
};

// The thing type table, row by row.
constexpr KnownThing KnownThings[] = {
    {1, 2, 2, 16, "Player 1 Start"},
    {2, 2, 2, 16, "Player 2 Start"},
    {3, 2, 2, 16, "Player 3 Start"},
    {4, 2, 2, 16, "Player 4 Start"},
    {5, 10, 5, 20, "Blue KeyCard"},
    {6, 10, 5, 20, "Yellow KeyCard"},
    {7, 12, 12, 128, "Spider Boss"},
    {8, 6, 13, 20, "Backpack"},
    {9, 12, 4, 20, "Shotgun Guy"},
    {10, 15, 6, 16, "Guts and Bones"},
    {11, 2, 10, 16, "DEATHMATCH Start"},
    {12, 15, 6, 16, "Guts and Bones 2"},
    {13, 10, 5, 20, "Red KeyCard"},
    {14, 15, 14, 16, "Teleport exit"},
    {15, 15, 6, 16, "Dead Player (Green)"},
    {16, 12, 12, 40, "Cyber Demon"},
    {17, 6, 11, 20, "Energy Pack"},
    {18, 15, 6, 16, "Dead Trooper"},
    {19, 15, 6, 16, "Dead Sargeant"},
    {20, 15, 6, 16, "Dead Imp"},
    {21, 15, 6, 16, "Dead Demon"},
    {22, 15, 6, 16, "Dead CacoDemon"},
    {23, 15, 6, 16, "Dead Lost Soul"},
    {24, 15, 6, 16, "Pool of Blood"},
    {25, 15, 6, 16, "Impaled body"},
    {26, 15, 6, 16, "Twitching Impaled Body"},
    {27, 15, 6, 16, "Pole with Skull"},
    {28, 15, 6, 16, "Skewer with Heads"},
    {29, 15, 6, 16, "Pile of Skulls"},
    {30, 15, 6, 16, "Tall Green Pillar"},
    {31, 15, 6, 16, "Short Green Pillar"},
    {32, 15, 6, 16, "Tall Red Pillar"},
    {33, 15, 6, 16, "Short Red Pillar"},
    {34, 15, 6, 16, "Candle"},
    {35, 15, 6, 16, "Candelabra"},
    {36, 15, 6, 16, "Pillar w/Heart"},
    {37, 15, 6, 16, "Red Pillar w/Skull"},
    {38, 10, 13, 20, "Red Skull Key"},
    {39, 10, 13, 20, "Yellow Skull Key"},
    {40, 10, 13, 20, "Blue Skull Key"},
    {41, 15, 6, 16, "Eye in Symbol"},
    {42, 15, 6, 16, "Skulls in Flames"},
    {43, 15, 6, 16, "Grey Tree"},
    {44, 15, 6, 16, "Tall Blue Torch"},
    {45, 15, 6, 16, "Tall Green Torch"},
    {46, 15, 6, 16, "Tall Red Torch"},
    {47, 15, 6, 16, "Brown Stub"},
    {48, 15, 6, 16, "Technical Column"},
    {49, 15, 6, 16, "Swaying Body"},
    {50, 15, 6, 16, "Hanging Arms Out"},
    {51, 15, 6, 16, "One-legged Body"},
    {52, 15, 6, 16, "Hanging Torso"},
    {53, 15, 6, 16, "Hanging Leg"},
    {54, 15, 6, 32, "Tall Brown Tree"},
    {55, 15, 6, 16, "Short Blue Torch"},
    {56, 15, 6, 16, "Short Green Torch"},
    {57, 15, 6, 16, "Short Red Torch"},
    {58, 12, 4, 30, "Spector"},
    {59, 15, 6, 16, "Hanging Arms Out 2"},
    {60, 15, 6, 16, "Hanging Torso 2"},
    {61, 15, 6, 16, "One-legged Body 2"},
    {62, 15, 6, 16, "Hanging Leg 2"},
    {63, 15, 6, 16, "Swaying Body 2"},
    {64, 15, 15, 16, "Arch-Vile"},
    {65, 15, 15, 16, "Heavy Weapon Dude"},
    {66, 15, 15, 16, "Revenent"},
    {67, 15, 15, 16, "Mancubus"},
    {68, 15, 15, 16, "Arachnotron"},
    {69, 15, 15, 16, "Hell Knight"},
    {71, 15, 15, 16, "Pain Elemental"},
    {72, 15, 15, 16, "Commander Keen"},
    {82, 15, 15, 16, "Double Barrel Shotgun"},
    {83, 15, 15, 16, "Mega Sphere"},
    {84, 15, 15, 16, "Wolfenstein 3D Soldier"},
    {85, 15, 15, 16, "Large Lamp"},
    {86, 15, 15, 16, "Medium Lamp"},
    {87, 15, 15, 16, "Final Enemy Target"},
    {88, 15, 15, 16, "Final Enemy (Vorlaxe)"},
    {89, 15, 15, 16, "Final Enemy Shooting Spot"},
    {2001, 6, 1, 20, "Shotgun"},
    {2002, 6, 1, 20, "Chaingun"},
    {2003, 6, 9, 20, "Rocket Launcher"},
    {2004, 6, 9, 20, "Plasma Gun"},
    {2005, 6, 1, 20, "Chainsaw"},
    {2006, 6, 9, 20, "BFG9000"},
    {2007, 6, 3, 20, "Ammo Clip"},
    {2008, 6, 3, 20, "Shells"},
    {2010, 6, 3, 20, "Rocket"},
    {2011, 10, 3, 20, "Stim Pack"},
    {2012, 10, 11, 20, "Medical Kit"},
    {2013, 10, 13, 20, "Soul Sphere"},
    {2014, 10, 5, 20, "Health Potion"},
    {2015, 10, 5, 20, "Armour Helmet"},
    {2018, 10, 3, 20, "Green Armour"},
    {2019, 10, 11, 20, "Blue Armour"},
    {2022, 10, 13, 20, "Invulnerability"},
    {2023, 10, 13, 20, "Beserk Sphere"},
    {2024, 10, 13, 20, "Blur Sphere"},
    {2025, 10, 13, 20, "Radiation Suit"},
    {2026, 10, 13, 20, "Computer Map"},
    {2028, 15, 6, 16, "Small Lamp"},
    {2035, 15, 14, 10, "Barrel"},
    {2045, 10, 13, 20, "Lite Amp. Goggles"},
    {2046, 6, 11, 20, "Box of Rockets"},
    {2047, 6, 3, 20, "Energy Cell"},
    {2048, 6, 11, 20, "Box of Ammo"},
    {2049, 6, 11, 20, "Box of Shells"},
    {3001, 12, 4, 20, "Imp"},
    {3002, 12, 4, 30, "Demon"},
    {3003, 12, 12, 24, "Baron"},
    {3004, 12, 4, 20, "Zombieman"},
    {3005, 12, 12, 31, "Cacodemon"},
    {3006, 12, 4, 16, "Lost Soul"},
};

// Sets the colour option for one test and puts the old value back afterwards.
class ThingTypes : public ::testing::Test {
protected:
    void SetUp() override { saved = Colour2; }
    // GoogleTest runs this even after an ASSERT has ended the test body, so a sweep that stops
    // halfway with Colour2 at 1 does not leak that setting into later tests.
    void TearDown() override { Colour2 = saved; }
    Bool saved = 0;
};

TEST_F(ThingTypes, EveryKnownTypeHasItsNameColoursAndRadius)
{
    // The count catches a row dropped from or added to the table. The sprite test's total of 114
    // is built on the same number.
    ASSERT_EQ(std::size(KnownThings), 113u);
    for (const KnownThing& row : KnownThings) {
        // Adds the type number to each failure message of this pass; the bare EXPECT lines would
        // not say which row was wrong.
        SCOPED_TRACE(row.type);
        EXPECT_STREQ(GetThingName(row.type), row.name);
        EXPECT_EQ(GetThingRadius(row.type), row.radius);
        // GetThingColour takes the set from Colour2 at the time of the call, so one row is asked
        // twice: type 11 must give 2 here and 10 once the option is 1.
        Colour2 = 0;
        EXPECT_EQ(GetThingColour(row.type), row.colour);
        Colour2 = 1;
        EXPECT_EQ(GetThingColour(row.type), row.colour2);
    }
}

TEST_F(ThingTypes, AnyNonZeroOptionSelectsTheAlternateSet)
{
    // A negative value shows that the option counts as on for more than exactly 1: type 11 changes
    // from 2 to 10 and type 2001 from 6 to 1.
    Colour2 = -1;
    EXPECT_EQ(GetThingColour(11), 10);
    EXPECT_EQ(GetThingColour(2001), 1);
    Colour2 = 0;
    EXPECT_EQ(GetThingColour(11), 2);
    EXPECT_EQ(GetThingColour(64), 15);
}

// Only the name differs between unknown types, so colour 15 and radius 16 stand in the test
// instead of in each row.
struct UnknownThing {
    int16_t type;
    const char* name;
};

// Gaps between the known numbers and values far outside them.
constexpr UnknownThing UnknownThings[] = {
    {70, "<UNKNOWN 0070>"},    {73, "<UNKNOWN 0073>"},    {81, "<UNKNOWN 0081>"},
    {90, "<UNKNOWN 0090>"},    {2009, "<UNKNOWN 2009>"},  {2016, "<UNKNOWN 2016>"},
    {2017, "<UNKNOWN 2017>"},  {2020, "<UNKNOWN 2020>"},  {2021, "<UNKNOWN 2021>"},
    {2027, "<UNKNOWN 2027>"},  {2029, "<UNKNOWN 2029>"},  {2034, "<UNKNOWN 2034>"},
    {2036, "<UNKNOWN 2036>"},  {2044, "<UNKNOWN 2044>"},  {0, "<UNKNOWN 0000>"},
    {3000, "<UNKNOWN 3000>"},  {3007, "<UNKNOWN 3007>"},  {-5, "<UNKNOWN -005>"},
    {-1, "<UNKNOWN -001>"},    {-999, "<UNKNOWN -999>"},  {-1000, "<UNKNOWN -1000>"},
    {12345, "<UNKNOWN 12345>"}, {32767, "<UNKNOWN 32767>"}, {-32768, "<UNKNOWN -32768>"},
};

// The number is padded with zeros to four characters, the minus sign included: 70 becomes 0070 and
// -5 becomes -005. Longer numbers are not cut, so -1000 and 12345 keep all five characters.
TEST_F(ThingTypes, UnknownTypesGetTheNumberedNameWhiteAndRadius16)
{
    for (const UnknownThing& row : UnknownThings) {
        SCOPED_TRACE(row.type);
        EXPECT_STREQ(GetThingName(row.type), row.name);
        EXPECT_EQ(GetThingRadius(row.type), 16);
        Colour2 = 0;
        EXPECT_EQ(GetThingColour(row.type), 15);
        Colour2 = 1;
        EXPECT_EQ(GetThingColour(row.type), 15);
    }
}

// The ports' things, known from the first target that has them: Boom's point
// pusher and puller, MBF's helper dog. Below it they are unknown numbers.
TEST_F(ThingTypes, ThePortsThingsFollowTheTarget)
{
    struct PortThing {
        KnownThing row;
        // The lowest target that knows the thing. Under a lower one the lookups must give the
        // unknown name, radius 16 and colour 15.
        GameTarget since;
        const char* unknown;
    };
    const PortThing things[] = {
        {{888, 12, 4, 12, "Helper Dog"}, TARGET_MBF, "<UNKNOWN 0888>"},
        {{5001, 15, 15, 16, "Point Pusher"}, TARGET_BOOM, "<UNKNOWN 5001>"},
        {{5002, 15, 15, 16, "Point Puller"}, TARGET_BOOM, "<UNKNOWN 5002>"},
    };
    for (GameTarget target : {TARGET_VANILLA, TARGET_BOOM, TARGET_MBF, TARGET_MBF21}) {
        // Lives for one pass of the loop, so each target is released before the next is selected.
        TargetScope scope(target);
        for (const PortThing& t : things) {
            SCOPED_TRACE(std::to_string(target) + " " + std::to_string(t.row.type));
            // Relies on the GameTarget values rising from vanilla to MBF21. Under TARGET_BOOM,
            // 5001 is known while 888 is still "<UNKNOWN 0888>".
            const bool known = t.since <= target;
            EXPECT_EQ(IsTargetThingType(t.row.type), known);
            EXPECT_STREQ(GetThingName(t.row.type), known ? t.row.name : t.unknown);
            // Only the dog can show a difference here, with radius 12 against 16 and colour 12
            // against 15. The pusher and puller have the fallback values anyway, so their name and
            // IsTargetThingType tell the two cases apart.
            EXPECT_EQ(GetThingRadius(t.row.type), known ? t.row.radius : 16);
            Colour2 = 0;
            EXPECT_EQ(GetThingColour(t.row.type), known ? t.row.colour : 15);
        }
        // A higher target adds types and must not lose any: the whole vanilla table stays known
        // under each of the four.
        for (const KnownThing& row : KnownThings)
            ASSERT_TRUE(IsTargetThingType(row.type)) << target << " " << row.type;
    }
}

// With the vanilla target only the 113 listed types are known: every other
// 16-bit value falls back.
TEST_F(ThingTypes, NoTypeOutsideTheTableIsKnown)
{
    std::set<int16_t> known;
    for (const KnownThing& row : KnownThings)
        known.insert(row.type);
    // The counter is wider than the type under test because an int16_t could never exceed
    // INT16_MAX, and the loop would not end.
    for (int32_t value = INT16_MIN; value <= INT16_MAX; value++) {
        auto type = static_cast<int16_t>(value);
        if (known.count(type) != 0)
            continue;
        // rfind with position 0 can match only at the start of the string, which makes this a
        // prefix test. ASSERT stops at the first wrong value, where EXPECT could report tens of
        // thousands.
        ASSERT_EQ(std::string(GetThingName(type)).rfind("<UNKNOWN ", 0), 0u) << type;
        ASSERT_EQ(GetThingRadius(type), 16) << type;
        Colour2 = 0;
        ASSERT_EQ(GetThingColour(type), 15) << type;
        Colour2 = 1;
        ASSERT_EQ(GetThingColour(type), 15) << type;
    }
}

TEST(ThingNames, UnknownNamesShareOneBufferThatTheNextCallOverwrites)
{
    const char* first = GetThingName(70);
    EXPECT_STREQ(first, "<UNKNOWN 0070>");
    // The lowest int16_t gives the longest name, 16 characters and the terminator, so the shared
    // buffer must hold at least 17 bytes.
    const char* second = GetThingName(-32768);
    // EXPECT_EQ on two char pointers compares addresses, not text; the next line then reads the
    // new text through the old pointer.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "<UNKNOWN -32768>");
    // A known type leaves the buffer alone.
    const char* known = GetThingName(3001);
    EXPECT_NE(known, first);
    EXPECT_STREQ(known, "Imp");
    EXPECT_STREQ(first, "<UNKNOWN -32768>");
}

struct AngleRow {
    int16_t angle;
    const char* name;
};

constexpr AngleRow AngleRows[] = {
    {0, "East"},     {45, "NorthEast"}, {90, "North"}, {135, "NorthWest"},
    {180, "West"},   {225, "SouthWest"}, {270, "South"}, {315, "SouthEast"},
};

TEST(AngleNames, TheEightDirectionsAndNothingElse)
{
    for (const AngleRow& row : AngleRows)
        EXPECT_STREQ(GetAngleName(row.angle), row.name) << row.angle;
    // Covers the neighbours of valid angles, full turns and negative angles. Nothing is wrapped
    // into range: 360 is not East and -90 is not South.
    for (int16_t angle : {1, 44, 46, 89, 91, 314, 316, 360, 405, 720, -45, -90, -360, -1,
                          32767, -32768})
        EXPECT_STREQ(GetAngleName(angle), "<ILLEGAL ANGLE>") << angle;
}

TEST(AngleNames, EveryOtherValueIsIllegal)
{
    // Counts instead of listing: with the eight names confirmed by the test above, a total of
    // exactly 8 over all 65536 values leaves no room for another.
    int named = 0;
    for (int32_t value = INT16_MIN; value <= INT16_MAX; value++) {
        std::string name = GetAngleName(static_cast<int16_t>(value));
        if (name != "<ILLEGAL ANGLE>")
            named++;
    }
    EXPECT_EQ(named, 8);
}

struct WhenRow {
    int16_t when;
    const char* name;
};

// The low five bits each add one word, lowest bit first: 5 is 1 + 4 and gives "D12 D45 ". Higher
// bits add nothing, so 66 reads as 2, 0xFFE0 gives an empty string and -1 reads as 31.
constexpr WhenRow WhenRows[] = {
    {0, ""},
    {1, "D12 "},
    {2, "D3 "},
    {4, "D45 "},
    {8, "Deaf "},
    {16, "Multi "},
    {7, "D12 D3 D45 "},
    {24, "Deaf Multi "},
    {5, "D12 D45 "},
    {18, "D3 Multi "},
    {31, "D12 D3 D45 Deaf Multi "},
    {32, ""},
    {64 + 2, "D3 "},
    {static_cast<int16_t>(0xFFE0), ""},
    {-1, "D12 D3 D45 Deaf Multi "},
};

TEST(WhenNames, SetBitsInOrderEachWithItsBlank)
{
    for (const WhenRow& row : WhenRows)
        EXPECT_STREQ(GetWhenName(row.when), row.name) << row.when;
    // The longest result, 4 + 3 + 4 + 5 + 6 characters with the trailing blanks counted; its
    // buffer needs 23 bytes with the terminator.
    EXPECT_EQ(std::string(GetWhenName(31)).size(), 22u);
}

TEST(WhenNames, OneBufferThatTheNextCallOverwrites)
{
    const char* first = GetWhenName(31);
    const char* second = GetWhenName(2);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "D3 ");
    // With no flag set the buffer is still emptied, which the old pointer shows.
    GetWhenName(0);
    EXPECT_STREQ(first, "");
}

}  // namespace

namespace {

// The names between S_START and S_END of freedoom2's directory.
std::set<std::string> FreedoomSpriteNames()
{
    // If the file cannot be read, the stream turns false, the loop below does not run and the set
    // stays empty; the caller's size check then fails.
    std::ifstream wad(FreedoomPath, std::ios::binary);
    char header[12];
    wad.read(header, sizeof header);
    int32_t count = 0, start = 0;
    // The header holds a four-byte tag, the number of entries and the offset of the directory. The
    // integers are little-endian and copied as they are, so the host must be little-endian too.
    std::memcpy(&count, header + 4, 4);
    std::memcpy(&start, header + 8, 4);
    wad.seekg(start);
    std::set<std::string> names;
    bool inside = false;
    for (int32_t i = 0; i < count && wad; i++) {
        char entry[16];
        wad.read(entry, sizeof entry);
        // The name fills the last 8 bytes of a 16-byte entry and has no terminator when it is 8
        // characters long, so its length must be bounded.
        const std::string name(entry + 8, strnlen(entry + 8, 8));
        if (name == "S_START" || name == "S_END")
            inside = name == "S_START";
        else if (inside)
            names.insert(name);
    }
    return names;
}

}  // namespace

// Every type the editor knows has a sprite but the starts, the teleport exit,
// the markers the game never shows and the dead lost soul (removed a few tics
// after it is spawned); of the types it does not name, only the game's own
// 70 and 73-81. Each spawn frame is in freedoom2, for every side or for each
// of the eight (the dog of the ports excepted: freedoom2 has none).
TEST(ThingSprites, EveryTypeTheGameShowsHasItsSpawnFrame)
{
    TargetScope scope(TARGET_MBF21);
    const std::set<int16_t> unseen = {1, 2, 3, 4, 11, 14, 23, 87, 89, 5001, 5002};
    const std::set<int16_t> unnamed = {70, 73, 74, 75, 76, 77, 78, 79, 80, 81};
    const std::set<std::string> sprites = FreedoomSpriteNames();
    // Without this check an empty or misread directory would show up as a missing sprite for type
    // after type.
    ASSERT_GT(sprites.size(), 1000u);
    int32_t shown = 0;
    for (int32_t t = INT16_MIN; t <= INT16_MAX; t++) {
        const auto type = static_cast<int16_t>(t);
        const ThingSprite* row = GetThingSprite(type);
        // A type the editor names must have a sprite unless listed as unseen, and one it does not
        // name must have none unless listed as unnamed: 23 expects null, 70 expects a row.
        const bool expected = IsTargetThingType(type) ? unseen.count(type) == 0 : unnamed.count(type) != 0;
        ASSERT_EQ(row != nullptr, expected) << type;
        if (row == nullptr || type == 888)
            continue;
        shown++;
        std::set<char> sides;
        for (const std::string& name : sprites) {
            if (name.compare(0, 4, row->sprite) != 0)
                continue;
            // A lump name is four letters of sprite, then a frame letter and a side digit.
            if (name.size() >= 6 && name[4] == row->frame)
                sides.insert(name[5]);
            // An eight-character name carries a second frame and side, for which the game mirrors
            // the same picture: TROOA2A8 supplies sides 2 and 8 of frame A.
            if (name.size() >= 8 && name[6] == row->frame)
                sides.insert(name[7]);
        }
        // Side 0 is one picture for all directions. A mixture of 0 with numbered sides, or a gap
        // in 1 to 8, fails.
        const std::set<char> every = {'0'}, each = {'1', '2', '3', '4', '5', '6', '7', '8'};
        EXPECT_TRUE(sides == every || sides == each) << type << " " << row->sprite << row->frame;
    }
    // The 113 table rows less the 9 unseen ones among them, plus the 10 unnamed types; the pusher
    // and puller have no sprite.
    EXPECT_EQ(shown, 114) << "every row of the table but the dog";
    TargetScope vanilla(TARGET_VANILLA);
    EXPECT_EQ(GetThingSprite(888), nullptr) << "the dog is MBF's";
}
