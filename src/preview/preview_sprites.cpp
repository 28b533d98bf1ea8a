// The things of the 3D preview: the sprite entries of the main WAD (between
// S_START and S_END) and of the patch WADs (between their own S_START or
// SS_START and S_END or SS_END), the frames named NAMEfr or NAMEfrfr (the
// second half mirrored), and the things spawned as the game spawns them at
// skill 4 in single player, sector by sector.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "levels.h"
#include "objects.h"
#include "preview_data.h"
#include "swapmem.h"
#include "things.h"
#include "wads.h"

static constexpr int16_t SkillHard = 4;       // the thing flag of skills 4 and 5
static constexpr int16_t MultiPlayerOnly = 16;
static constexpr uint32_t Ang45 = 0x20000000u;
static constexpr int32_t PatchHeaderSize = 8;
static constexpr int32_t ReadPastPost = 128;  // rows a column may read past a post

// Where a sprite entry's bytes are.
struct SpriteEntry {
    WadPtr wad;
    int32_t start, size;
};

static std::unordered_map<std::string, SpriteEntry> SpriteEntries;
static bool SpriteEntriesRead = false;
static std::unordered_map<std::string, std::unique_ptr<PreviewPatch>> Patches;
static std::unordered_map<const ThingSprite*, std::unique_ptr<PreviewFrame>> Frames;
static std::vector<PreviewThing> Spawned;  // by sector
static std::vector<int32_t> SectorFirst;   // NumSectors + 1 entries into Spawned

static std::string EntryName(const char* name8)
{
    std::string name;
    for (int32_t i = 0; i < 8 && name8[i] != '\0'; i++)
        name += static_cast<char>(name8[i] >= 'a' && name8[i] <= 'z' ? name8[i] - 'a' + 'A' : name8[i]);
    return name;
}

static bool IsSpriteStart(const std::string& name)
{
    return name == "S_START" || name == "SS_START";
}

static bool IsSpriteEnd(const std::string& name)
{
    return name == "S_END" || name == "SS_END";
}

// The main WAD's sprites as the master directory holds them (a patch WAD's
// entry of the same name in their place), then the patch WADs' own.
static void ReadSpriteEntries()
{
    SpriteEntriesRead = true;
    MDirPtr m = FindMasterDir(MasterDir, "S_START");
    for (m = m != nullptr ? m->next : nullptr; m != nullptr && !IsSpriteEnd(EntryName(m->dir.name)); m = m->next)
        if (m->dir.size > 0)
            SpriteEntries[EntryName(m->dir.name)] = {m->wadfile, m->dir.start, m->dir.size};
    if (WadFileList == nullptr)
        return;
    for (WadPtr wad = WadFileList->next; wad != nullptr; wad = wad->next) {
        bool inside = false;
        for (int32_t n = 0; n < wad->dirsize; n++) {
            const Directory& dir = wad->directory[n];
            const std::string name = EntryName(dir.name);
            if (IsSpriteStart(name) || IsSpriteEnd(name))
                inside = IsSpriteStart(name);
            else if (inside && dir.size > 0)
                SpriteEntries[name] = {wad, dir.start, dir.size};
        }
    }
}

static int32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

// The picture's posts, each checked to lie inside the entry; a column whose
// posts run past it ends there. Null when the header or the column table does not fit.
static std::unique_ptr<PreviewPatch> DecodePatch(std::vector<uint8_t> bytes)
{
    const auto size = static_cast<int32_t>(bytes.size());
    if (size < PatchHeaderSize)
        return nullptr;
    auto patch = std::make_unique<PreviewPatch>();
    patch->width = static_cast<uint16_t>(Word(bytes, 0));
    patch->height = static_cast<uint16_t>(Word(bytes, 2));
    patch->leftoffset = Word(bytes, 4);
    patch->topoffset = Word(bytes, 6);
    if (patch->width == 0 || PatchHeaderSize + 4 * patch->width > size)
        return nullptr;
    for (int32_t c = 0; c < patch->width; c++) {
        patch->firstpost.push_back(static_cast<int32_t>(patch->posts.size()));
        const size_t at = static_cast<size_t>(PatchHeaderSize + 4 * c);
        int64_t o = static_cast<uint16_t>(Word(bytes, at)) | static_cast<int64_t>(static_cast<uint16_t>(Word(bytes, at + 2))) << 16;
        while (o + 1 < size && bytes[static_cast<size_t>(o)] != 255) {
            const int32_t top = bytes[static_cast<size_t>(o)];
            const int32_t length = bytes[static_cast<size_t>(o) + 1];
            if (o + 3 + length > size)
                break;
            patch->posts.push_back({top, length, static_cast<int32_t>(o + 3)});
            o += length + 4;
        }
    }
    patch->firstpost.push_back(static_cast<int32_t>(patch->posts.size()));
    bytes.resize(bytes.size() + ReadPastPost, 0);
    patch->data = std::move(bytes);
    return patch;
}

static const PreviewPatch* PatchNamed(const std::string& name)
{
    auto found = Patches.find(name);
    if (found != Patches.end())
        return found->second.get();
    std::unique_ptr<PreviewPatch> patch;
    auto entry = SpriteEntries.find(name);
    if (entry != SpriteEntries.end()) {
        std::vector<uint8_t> bytes(static_cast<size_t>(entry->second.size));
        BasicWadSeek(entry->second.wad, entry->second.start);
        BasicWadRead(entry->second.wad, bytes.data(), entry->second.size);
        patch = DecodePatch(std::move(bytes));
    }
    return (Patches[name] = std::move(patch)).get();
}

// Rotation '0' stands for every side, '1'-'8' for one; a picture missing or
// damaged leaves its side empty.
static void PutRotation(PreviewFrame* frame, char rotation, const PreviewPatch* patch, bool flip)
{
    if (rotation == '0') {
        for (int32_t r = 0; r < 8; r++)
            frame->patch[r] = patch, frame->flip[r] = flip;
        frame->rotates = false;
    } else if (rotation >= '1' && rotation <= '8') {
        frame->patch[rotation - '1'] = patch;
        frame->flip[rotation - '1'] = flip;
        frame->rotates = true;
    }
}

// The frame's pictures from the entries named after it; null when there is none.
static std::unique_ptr<PreviewFrame> MakeFrame(const char* sprite, char letter)
{
    auto frame = std::make_unique<PreviewFrame>();
    bool any = false;
    for (const auto& [name, entry] : SpriteEntries) {
        if (name.size() < 6 || name.compare(0, 4, sprite) != 0)
            continue;
        if (name[4] == letter) {
            PutRotation(frame.get(), name[5], PatchNamed(name), false);
            any = true;
        }
        if (name.size() >= 8 && name[6] == letter) {
            PutRotation(frame.get(), name[7], PatchNamed(name), true);
            any = true;
        }
    }
    return any ? std::move(frame) : nullptr;
}

static const PreviewFrame* FrameOf(const ThingSprite* row)
{
    auto found = Frames.find(row);
    if (found != Frames.end())
        return found->second.get();
    if (!SpriteEntriesRead)
        ReadSpriteEntries();
    return (Frames[row] = MakeFrame(row->sprite, row->frame)).get();
}

void BeginPreviewThings()
{
    std::vector<std::pair<int16_t, PreviewThing>> things;
    {
        LevelArraysPinned pin{OBJTYPE_THING};
        for (int16_t n = 0; n < NumThings; n++) {
            const Thing& t = Things[n];
            const ThingSprite* row = (t.when & SkillHard) != 0 && (t.when & MultiPlayerOnly) == 0 ? GetThingSprite(t.type)
                                                                                                 : nullptr;
            const PreviewFrame* frame = row != nullptr ? FrameOf(row) : nullptr;
            const int16_t sector = frame != nullptr ? PreviewSectorAt(t.xpos, t.ypos) : static_cast<int16_t>(-1);
            const PreviewSector* sec = SectorOf(sector);
            if (sec == nullptr)
                continue;
            const int32_t z = (row->flags & SpriteHangs) != 0 ? WrapSub(sec->ceilh, row->height * 65536) : sec->floorh;
            const uint32_t angle = static_cast<uint32_t>(static_cast<int32_t>(t.angle / 45)) * Ang45;
            things.push_back({sector, {t.xpos * 65536, t.ypos * 65536, z, angle, n, row->flags, frame}});
        }
    }
    // The game links each new thing first in its sector's list.
    std::stable_sort(things.begin(), things.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.thing > b.second.thing;
    });
    Spawned.clear();
    SectorFirst.assign(static_cast<size_t>(NumSectors) + 1, 0);
    for (const auto& [sector, thing] : things) {
        SectorFirst[static_cast<size_t>(sector) + 1]++;
        Spawned.push_back(thing);
    }
    for (size_t s = 1; s < SectorFirst.size(); s++)
        SectorFirst[s] += SectorFirst[s - 1];
}

const PreviewThing* ThingsOfSector(int16_t sector, int32_t* count)
{
    if (sector < 0 || static_cast<size_t>(sector) + 1 >= SectorFirst.size()) {
        *count = 0;
        return nullptr;
    }
    const int32_t first = SectorFirst[static_cast<size_t>(sector)];
    *count = SectorFirst[static_cast<size_t>(sector) + 1] - first;
    return Spawned.data() + first;
}

void ForgetPreviewSprites()
{
    SpriteEntries.clear();
    SpriteEntriesRead = false;
    Patches.clear();
    Frames.clear();
    Spawned.clear();
    SectorFirst.clear();
}
