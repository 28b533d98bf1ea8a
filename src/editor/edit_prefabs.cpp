// The prefab lines of the F9 menu: the marked objects saved under a name in
// the prefab folder, and a prefab chosen from the sorted list, its outline
// drawn beside it, pasted at the pointer as Ctrl+V pastes the clipboard.
#include <algorithm>
#include <string>
#include <vector>

#include "clipboard.h"
#include "edit.h"
#include "gfx.h"
#include "menus.h"
#include "mouse.h"
#include "platform/files.h"
#include "prefabs.h"
#include "talk.h"

static void Tell(const std::string& line1, const char* line2)
{
    Beep();
    Talk.notify(line1.c_str(), line2);
}

static Bool IsEmpty(const ClipObjects& clip)
{
    return clip.things.empty() && clip.vertexes.empty();
}

static Bool NoPrefabFolder()
{
    char folder[ClipTextSize];
    if (PrefabFolder(folder, sizeof folder))
        return 0;
    Tell("There is no folder for the prefabs", "(neither XDG_DATA_HOME nor HOME is set)");
    return 1;
}

// ---------------------------------------------------------------------------
// Saving.

// Whether the prefab may be written: a new name, or the user agrees to
// replace the one of that name.
static Bool MayWritePrefab(const char* name, const char* path)
{
    if (!IsRegularFile(path))
        return 1;
    const std::string question = std::string("The prefab ") + name + " exists already.";
    return Confirm(-1, -1, question.c_str(), "Do you want to replace it?");
}

// Asks the name and writes the prefab; a name the file system refuses is told
// and asked again, until the prefab is written or the dialog is left.
static void WritePrefab(const ClipObjects& clip)
{
    char name[PrefabNameLength + 1] = "";
    for (;;) {
        InputCheckedName(-1, -1, "Save the marked objects as the prefab named:", PrefabNameLength, name,
                         PrefabNameFault);
        char path[ClipTextSize];
        if (name[0] == '\0')
            return;
        if (!PrefabPath(name, path, sizeof path)) {
            Tell("The prefab's file name would be too long", nullptr);
            continue;
        }
        if (!MayWritePrefab(name, path))
            return;
        char why[ClipTextSize];
        if (WriteClipFile(path, clip, why, sizeof why))
            return;
        Tell(std::string("Cannot save the prefab into ") + path, why);
    }
}

void SavePrefab(EditorState* st)
{
    ClipObjects clip;
    GatherMarked(st, &clip);
    if (IsEmpty(clip)) {
        Tell("There are no marked objects to save", nullptr);
        return;
    }
    if (!NoPrefabFolder())
        WritePrefab(clip);
}

// ---------------------------------------------------------------------------
// Inserting.

// The prefab the chooser last drew, read once while its name stays.
enum class OutlineState : uint8_t { Missing, Damaged, Read };
static std::string OutlineName;
static ClipObjects Outline;
static OutlineState OutlineRead = OutlineState::Missing;

static void ReadOutline(const char* name)
{
    if (OutlineName == name)
        return;
    OutlineName = name;
    OutlineRead = OutlineState::Missing;
    char path[ClipTextSize];
    if (!PrefabPath(name, path, sizeof path) || !IsRegularFile(path))
        return;
    char why[ClipTextSize];
    OutlineRead = ReadClipFile(path, "prefab file", &Outline, why, sizeof why) ? OutlineState::Read
                                                                               : OutlineState::Damaged;
}

struct OutlineView {
    int32_t cx, cy;   // the map point at the middle of the picture
    int16_t mx, my;   // the picture's middle on the screen
    double scale;     // screen pixels per map unit
    int16_t X(int32_t x) const { return static_cast<int16_t>(mx + (x - cx) * scale); }
    int16_t Y(int32_t y) const { return static_cast<int16_t>(my - (y - cy) * scale); }
};

// The objects' bounding box fitted into the rectangle with a margin of 4.
static OutlineView FitOutline(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    int32_t lx = 32767, ly = 32767, hx = -32768, hy = -32768;
    auto add = [&](int32_t x, int32_t y) {
        lx = std::min(lx, x);
        ly = std::min(ly, y);
        hx = std::max(hx, x);
        hy = std::max(hy, y);
    };
    for (const Vertex& v : Outline.vertexes)
        add(v.x, v.y);
    for (const Thing& t : Outline.things)
        add(t.xpos, t.ypos);
    const double w = std::max(hx - lx, 1), h = std::max(hy - ly, 1);
    const double scale = std::min((x2 - x1 - 8) / w, (y2 - y1 - 8) / h);
    return {(lx + hx) / 2, (ly + hy) / 2, static_cast<int16_t>((x1 + x2) / 2), static_cast<int16_t>((y1 + y2) / 2),
            std::max(scale, 0.0)};
}

// The linedefs, white when one-sided and grey when two-sided, and each thing
// as a small green cross; a file that cannot be read shows the dark grey cross
// of a picture that cannot be drawn.
static void DrawOutline(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* name)
{
    ReadOutline(name);
    if (OutlineRead == OutlineState::Missing)
        return;
    if (OutlineRead == OutlineState::Damaged) {
        SetColor(DARKGRAY);
        DrawScreenLine(x1, y1, x2, y2);
        DrawScreenLine(x1, y2, x2, y1);
        return;
    }
    const OutlineView view = FitOutline(x1, y1, x2, y2);
    for (const LineDef& ld : Outline.linedefs) {
        const Vertex& a = Outline.vertexes[ld.start];
        const Vertex& b = Outline.vertexes[ld.end];
        SetColor(ld.sidedef2 >= 0 ? LIGHTGRAY : WHITE);
        DrawScreenLine(view.X(a.x), view.Y(a.y), view.X(b.x), view.Y(b.y));
    }
    SetColor(LIGHTGREEN);
    for (const Thing& t : Outline.things) {
        const int16_t x = view.X(t.xpos), y = view.Y(t.ypos);
        DrawScreenLine(x - 2, y, x + 2, y);
        DrawScreenLine(x, y - 2, x, y + 2);
    }
}

// The chooser's list: the names in their sorted order.
static std::vector<const char*> NameList(const std::vector<std::string>& names)
{
    std::vector<const char*> list;
    for (const std::string& n : names)
        list.push_back(n.c_str());
    return list;
}

static constexpr int16_t ChooserLines = 11;
static constexpr int16_t OutlineWidth = 256, OutlineHeight = 128;

// The prefab chosen from the list, its name in `name`; empty when cancelled.
static std::string ChoosePrefab(const std::vector<std::string>& names)
{
    const std::vector<const char*> list = NameList(names);
    size_t longest = 0;
    for (const std::string& n : names)
        longest = std::max(longest, n.size());
    std::vector<char> name(longest + 1, '\0');
    std::copy(names[0].begin(), names[0].end(), name.begin());
    OutlineName.clear();
    HidePointerIfUsed();
    InputNameFromListWithFunc(-1, -1, "Insert which prefab?", static_cast<int16_t>(list.size()), list.data(),
                              ChooserLines, name.data(), OutlineWidth, OutlineHeight, DrawOutline);
    ShowPointerIfUsed();
    OutlineName.clear();
    Outline = ClipObjects{};
    return name.data();
}

void InsertPrefab(EditorState* st)
{
    if (NoPrefabFolder())
        return;
    const std::vector<std::string> names = ListPrefabs();
    if (names.empty()) {
        Tell("There is no prefab to insert yet", "(F9, then \"Save marked objects as prefab...\" makes one)");
        return;
    }
    const std::string name = ChoosePrefab(names);
    char path[ClipTextSize];
    if (name.empty() || !PrefabPath(name.c_str(), path, sizeof path))
        return;
    ClipObjects clip;
    if (!ReadObjectsToPaste(path, "prefab file", &clip))
        return;
    if (IsEmpty(clip)) {
        Tell(std::string("The prefab ") + name + " holds no objects", nullptr);
        return;
    }
    PasteAtPointer(st, clip);
}
