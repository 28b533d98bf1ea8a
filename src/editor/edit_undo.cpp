// The editor's undo history: after each action the five level arrays are
// compared with the copies of the last step, and only the arrays that differ
// are copied again; a step keeps the copies from before and after it, shared
// with its neighbours, so a moved thing costs one THINGS copy.
#include <cstring>
#include <memory>
#include <vector>

#include "edit.h"
#include "memory.h"
#include "menus.h"
#include "swapmem.h"

namespace {

constexpr int NumArrays = NumLevelArrays;  // by position in LevelArrays

struct ArrayCopy {
    std::vector<uint8_t> bytes;
    int16_t count;
};
using CopyPtr = std::shared_ptr<const ArrayCopy>;

struct LevelFlags {
    Bool changes, mapchanges;
};

struct UndoStep {
    CopyPtr before[NumArrays];  // null for an array the step left alone
    CopyPtr after[NumArrays];
    LevelFlags flagsbefore, flagsafter;
    int32_t idbefore, idafter;  // the states on either side
    int32_t epoch;              // the save epoch the flags belong to
    Bool geometry;              // the step moved, added or removed map structure
    uint32_t bytes;             // what its own copies cost
};

}  // namespace

uint32_t UndoHistoryLimit = 64u << 20;

static CopyPtr Current[NumArrays];  // the level as the last step left it
static LevelFlags CurrentFlags;
static int32_t CurrentId = 0, NextId = 1;
static int32_t SavedId = 0;     // the state the file on disk holds
static Bool SavedMapChanges = 0;  // that file's derived lumps are stale (the rebuild was declined)
static int32_t SaveEpoch = 0;   // counts the saves since the editor started
static std::vector<UndoStep> UndoSteps, RedoSteps;
static uint64_t HistoryBytes = 0;
static Bool TrimmedSaid = 0;

static const uint8_t* ArrayData(int a)
{
    return static_cast<const uint8_t*>(LevelArrays[a].block());
}

static int16_t ArrayCount(int a)
{
    return *LevelArrays[a].count;
}

static void RestoreArray(int a, const ArrayCopy& copy)
{
    LevelArray& array = LevelArrays[a];
    FreeFarMemory(array.block());
    array.setblock(nullptr);
    *array.count = copy.count;
    if (copy.count > 0) {
        void* block = GetFarMemory(static_cast<uint32_t>(copy.bytes.size()));
        std::memcpy(block, copy.bytes.data(), copy.bytes.size());
        array.setblock(block);
    }
}

static void NeedAllArrays()
{
    ObjectsNeeded(OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
}

static CopyPtr CopyOfArray(int a)
{
    auto copy = std::make_shared<ArrayCopy>();
    const int16_t count = ArrayCount(a);
    const uint8_t* data = ArrayData(a);
    copy->count = count;
    if (count > 0)
        copy->bytes.assign(data, data + LevelArrayBytes(LevelArrays[a]));
    return copy;
}

static Bool ArrayDiffers(int a, const ArrayCopy& copy)
{
    const int16_t count = ArrayCount(a);
    if (count != copy.count)
        return 1;
    return count > 0 && std::memcmp(ArrayData(a), copy.bytes.data(), copy.bytes.size()) != 0;
}

static LevelFlags FlagsNow()
{
    return {MadeChanges, MadeMapChanges};
}

static void ForgetSteps(std::vector<UndoStep>& steps)
{
    for (const UndoStep& s : steps)
        HistoryBytes -= s.bytes;
    steps.clear();
}

void StartUndoHistory()
{
    NeedAllArrays();
    for (int a = 0; a < NumArrays; a++)
        Current[a] = CopyOfArray(a);
    ObjectsNeeded(0);
    CurrentFlags = FlagsNow();
    CurrentId = 0;
    NextId = 1;
    SavedId = MadeChanges ? -1 : 0;
    SavedMapChanges = MadeMapChanges;
    SaveEpoch = 0;
    ForgetSteps(UndoSteps);
    ForgetSteps(RedoSteps);
    TrimmedSaid = 0;
}

void ForgetUndoHistory()
{
    ForgetSteps(UndoSteps);
    ForgetSteps(RedoSteps);
    for (CopyPtr& c : Current)
        c.reset();
}

// Drops the oldest steps while the history is over its limit; says so once.
static void TrimHistory()
{
    size_t drop = 0;
    while (HistoryBytes > UndoHistoryLimit && drop < UndoSteps.size())
        HistoryBytes -= UndoSteps[drop++].bytes;
    if (drop == 0)
        return;
    UndoSteps.erase(UndoSteps.begin(), UndoSteps.begin() + static_cast<std::ptrdiff_t>(drop));
    if (!TrimmedSaid) {
        TrimmedSaid = 1;
        Notify(-1, -1, "The undo history is full:", "the oldest changes can no longer be undone.");
    }
}

// The file on disk holds the current state, as the flags now say of it.
static void NoteSavedHere()
{
    SavedId = CurrentId;
    SavedMapChanges = MadeMapChanges;
    SaveEpoch++;
}

// A save shows as a change flag going down: the first when the level differed
// from the file, the second when only the derived lumps were stale (a save
// that rebuilds them after one that declined).
static void NoteSave()
{
    if ((CurrentFlags.changes && !MadeChanges) || (CurrentFlags.mapchanges && !MadeMapChanges))
        NoteSavedHere();
}

// Record n of a copy.
template <typename T>
static T RecordOf(const ArrayCopy& copy, int32_t n)
{
    T record;
    std::memcpy(&record, copy.bytes.data() + static_cast<size_t>(n) * sizeof(T), sizeof(T));
    return record;
}

// Whether any record differs in what the nodes, BLOCKMAP and REJECT are built
// from: a linedef's vertices and sides, a sidedef's sector.
static bool LineDefsMoved(const ArrayCopy& before, const ArrayCopy& after)
{
    for (int32_t n = 0; n < before.count; n++) {
        const LineDef b = RecordOf<LineDef>(before, n), a = RecordOf<LineDef>(after, n);
        if (b.start != a.start || b.end != a.end || b.sidedef1 != a.sidedef1 || b.sidedef2 != a.sidedef2)
            return true;
    }
    return false;
}

static bool SideDefsMoved(const ArrayCopy& before, const ArrayCopy& after)
{
    for (int32_t n = 0; n < before.count; n++)
        if (RecordOf<SideDef>(before, n).sector != RecordOf<SideDef>(after, n).sector)
            return true;
    return false;
}

// Any change of vertices, records added or removed (things aside), and a
// change of what the derived lumps are built from: textures, offsets, flags,
// heights and light are none.
static Bool ChangesGeometry(int a, const ArrayCopy& before, const ArrayCopy& after)
{
    const int objtype = LevelArrays[a].objtype;
    if (objtype == OBJTYPE_THING)
        return 0;
    if (before.count != after.count || objtype == OBJTYPE_VERTEX)
        return 1;
    if (objtype == OBJTYPE_LINEDEF)
        return LineDefsMoved(before, after);
    if (objtype == OBJTYPE_SIDEDEF)
        return SideDefsMoved(before, after);
    return 0;
}

Bool UndoCheckpoint()
{
    if (Current[0] == nullptr)
        return 0;  // no history started (outside the editor) or forgotten
    NeedAllArrays();
    UndoStep step{};
    Bool changed = 0;
    for (int a = 0; a < NumArrays; a++) {
        if (!ArrayDiffers(a, *Current[a]))
            continue;
        step.before[a] = Current[a];
        step.after[a] = CopyOfArray(a);
        step.bytes += static_cast<uint32_t>(step.before[a]->bytes.size() + sizeof(ArrayCopy));
        if (ChangesGeometry(a, *step.before[a], *step.after[a]))
            step.geometry = 1;
        Current[a] = step.after[a];
        changed = 1;
    }
    ObjectsNeeded(0);
    if (!changed) {
        NoteSave();
        CurrentFlags = FlagsNow();
        return 0;
    }
    step.flagsbefore = CurrentFlags;
    step.flagsafter = FlagsNow();
    step.idbefore = CurrentId;
    step.idafter = CurrentId = NextId++;
    if (!MadeChanges)
        NoteSavedHere();
    step.epoch = SaveEpoch;
    CurrentFlags = step.flagsafter;
    ForgetSteps(RedoSteps);
    HistoryBytes += step.bytes;
    UndoSteps.push_back(std::move(step));
    TrimHistory();
    return 1;
}

// The flags of the state reached: those recorded with the step when no save
// came between; otherwise derived from whether the file holds this state.
static LevelFlags FlagsAfterMove(const UndoStep& s, LevelFlags recorded, int32_t id)
{
    if (s.epoch == SaveEpoch)
        return recorded;
    if (id == SavedId)
        return {0, SavedMapChanges};
    return {1, static_cast<Bool>(MadeMapChanges || s.geometry)};
}

static void Apply(const CopyPtr (&arrays)[NumArrays])
{
    NeedAllArrays();
    for (int a = 0; a < NumArrays; a++) {
        if (arrays[a] == nullptr)
            continue;
        RestoreArray(a, *arrays[a]);
        Current[a] = arrays[a];
    }
    ObjectsNeeded(0);
}

static void SetFlags(LevelFlags f)
{
    MadeChanges = f.changes;
    MadeMapChanges = f.mapchanges;
    CurrentFlags = f;
}

// Takes the last step of `from` back (or forward again) and hands it to `to`.
static Bool MoveOneStep(std::vector<UndoStep>& from, std::vector<UndoStep>& to, Bool back)
{
    if (from.empty())
        return 0;
    NoteSave();
    UndoStep s = std::move(from.back());
    from.pop_back();
    Apply(back ? s.before : s.after);
    CurrentId = back ? s.idbefore : s.idafter;
    SetFlags(FlagsAfterMove(s, back ? s.flagsbefore : s.flagsafter, CurrentId));
    to.push_back(std::move(s));
    return 1;
}

Bool UndoLevelChange()
{
    return MoveOneStep(UndoSteps, RedoSteps, 1);
}

Bool RedoLevelChange()
{
    return MoveOneStep(RedoSteps, UndoSteps, 0);
}

Bool CanUndo()
{
    return !UndoSteps.empty();
}

Bool CanRedo()
{
    return !RedoSteps.empty();
}

uint64_t UndoHistoryBytes()
{
    return HistoryBytes;
}
