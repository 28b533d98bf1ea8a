// The clipboard keys: Ctrl+C copies the marked objects (or the current one)
// into the clipboard file, Ctrl+X copies and deletes them, Ctrl+V pastes the
// clipboard at the pointer and drags the copies until they are dropped.
#include <string>

#include "clipboard.h"
#include "edit.h"
#include "levels.h"
#include "objects.h"
#include "platform/files.h"
#include "talk.h"

// The file's name in the first line of a message, its reason in the second.
static void TellAboutFile(const char* what, const char* path, const char* reason)
{
    Beep();
    const std::string line = std::string(what) + path;
    Talk.notify(line.c_str(), reason);
}

static Bool NoClipboardPath(char* path, size_t size)
{
    if (ClipboardPath(path, size))
        return 0;
    Beep();
    Talk.notify("There is no folder for the clipboard", "(neither XDG_STATE_HOME nor HOME is set)");
    return 1;
}

void GatherMarked(const EditorState* st, ClipObjects* clip)
{
    SelPtr single = nullptr;
    if (st->Selected == nullptr && st->CurObject >= 0)
        SelectObject(&single, st->CurObject);
    GatherClipObjects(st->EditMode, st->Selected != nullptr ? st->Selected : single, clip);
    ForgetSelection(&single);
}

// Writes the marked objects (or the current one) into the clipboard file;
// true when it was written.
static Bool CopyToClipboard(const EditorState* st)
{
    char path[ClipTextSize];
    if (NoClipboardPath(path, sizeof path))
        return 0;
    ClipObjects clip;
    GatherMarked(st, &clip);
    char why[ClipTextSize];
    if (WriteClipFile(path, clip, why, sizeof why))
        return 1;
    TellAboutFile("Cannot copy into ", path, why);
    return 0;
}

void CopyToClipboardKey(EditorState* st)
{
    CopyToClipboard(st);
    st->RedrawMap = 1;
}

void CutToClipboardKey(EditorState* st)
{
    if (CopyToClipboard(st))
        DeleteKey(st);
    st->RedrawMap = 1;
}

// The mode the pasted objects are dragged in: things alone in Things mode,
// vertices alone in Vertices mode; linedefs in the current geometry mode,
// Sectors mode only when sectors came.
static int16_t PasteMode(const EditorState* st, const ClipObjects& clip)
{
    if (clip.vertexes.empty())
        return OBJTYPE_THING;
    if (clip.linedefs.empty())
        return OBJTYPE_VERTEX;
    if (st->EditMode == OBJTYPE_VERTEX || st->EditMode == OBJTYPE_LINEDEF)
        return st->EditMode;
    if (st->EditMode == OBJTYPE_SECTOR && !clip.sectors.empty())
        return OBJTYPE_SECTOR;
    return OBJTYPE_LINEDEF;
}

static void SelectRange(SelPtr* list, int16_t first, size_t count)
{
    for (size_t i = count; i > 0; i--)
        SelectObject(list, static_cast<int16_t>(first + i - 1));
}

// The pasted objects of the mode become the selection and follow the pointer.
static void DragPasted(EditorState* st, int16_t mode, const ClipObjects& clip, const PastedObjects& first)
{
    if (mode != st->EditMode)
        st->EditMode = mode;
    ForgetSelection(&st->Selected);
    switch (mode) {
    case OBJTYPE_THING: SelectRange(&st->Selected, first.thing, clip.things.size()); break;
    case OBJTYPE_VERTEX: SelectRange(&st->Selected, first.vertex, clip.vertexes.size()); break;
    case OBJTYPE_SECTOR: SelectRange(&st->Selected, first.sector, clip.sectors.size()); break;
    default: SelectRange(&st->Selected, first.linedef, clip.linedefs.size()); break;
    }
    ForgetSelection(&st->DragAlong);
    if (mode != OBJTYPE_THING)
        SelectRange(&st->DragAlong, first.thing, clip.things.size());
    st->CurObject = st->Selected != nullptr ? st->Selected->objnum : -1;
    st->OldObject = -1;
    st->DragObject = st->Selected != nullptr;
    MoveObjectsToCoords(mode, nullptr, PointerMapX32(), PointerMapY32(), st->GridScale);
}

Bool ReadObjectsToPaste(const char* path, const char* kind, ClipObjects* clip)
{
    char why[ClipTextSize];
    if (ReadClipFile(path, kind, clip, why, sizeof why))
        return 1;
    TellAboutFile("Cannot paste from ", path, why);
    return 0;
}

void PasteAtPointer(EditorState* st, const ClipObjects& clip)
{
    const int32_t x = SnapToGrid(PointerMapX32(), st->GridScale);
    const int32_t y = SnapToGrid(PointerMapY32(), st->GridScale);
    PastedObjects first{};
    if (PasteClipObjects(clip, x, y, &first))
        DragPasted(st, PasteMode(st, clip), clip, first);
}

void PasteKey(EditorState* st)
{
    st->StretchSelBox = 0;
    st->RedrawMap = 1;
    char path[ClipTextSize];
    if (NoClipboardPath(path, sizeof path))
        return;
    if (!IsRegularFile(path)) {
        Beep();
        Talk.notify("The clipboard is empty", "(Ctrl+C copies the marked objects into it)");
        return;
    }
    ClipObjects clip;
    if (!ReadObjectsToPaste(path, "clipboard file", &clip))
        return;
    if (clip.things.empty() && clip.vertexes.empty()) {
        Beep();
        Talk.notify("The clipboard is empty", nullptr);
        return;
    }
    PasteAtPointer(st, clip);
}
