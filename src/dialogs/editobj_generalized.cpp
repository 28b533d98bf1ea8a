// The builders of the property editor for port targets: a generalized linedef
// type made field by field, and a sector type made of its Boom parts. Each shows
// the number it would give in its title, and changes nothing until its last line.
#include <cstdio>

#include "editobj.h"
#include "generalized.h"
#include "gfx.h"
#include "menus.h"
#include "names.h"
#include "target.h"

// Every builder line is padded to this width, so the menu keeps its box as the
// values change. A field's menu of values opens over the builder, from its top
// row, so that the builder drawn again covers most of it.
static constexpr int FieldNameWidth = 16;
static constexpr int FieldValueWidth = 34;
static constexpr const char* UseLine = "Use this type";

// The top row that keeps a titled menu of `lines` lines at `y` on the screen.
static int16_t FitOnScreen(int16_t y, int16_t lines)
{
    const auto height = static_cast<int16_t>(10 * lines + 28);
    return y + height > ScrMaxY ? static_cast<int16_t>(ScrMaxY - height) : y;
}

// ---------------------------------------------------------------------------
// Generalized linedef types.

static GenCategory ChooseGenCategory(int16_t x0, int16_t y0)
{
    const char* lines[NUM_GEN_CATEGORIES];
    for (int16_t c = 0; c < NUM_GEN_CATEGORIES; c++)
        lines[c] = GetGenCategoryName(static_cast<GenCategory>(c));
    const int16_t choice = DisplayMenuArray(x0, FitOnScreen(y0, NUM_GEN_CATEGORIES), "Choose a category",
                                            NUM_GEN_CATEGORIES, nullptr, lines, nullptr);
    return choice > 0 ? static_cast<GenCategory>(choice - 1) : GEN_NONE;
}

// A value of the field from its menu, or -1.
static int16_t ChooseGenFieldValue(int16_t x0, int16_t y0, const GenLineDefType& gen, int16_t field)
{
    const int16_t count = GetGenFieldValueCount(gen.category, field);
    const char* lines[8];
    for (int16_t v = 0; v < count; v++)
        lines[v] = GetGenFieldValueName(gen, field, v);
    const int16_t choice =
        DisplayMenuArray(x0, FitOnScreen(y0, count), GetGenFieldName(gen, field), count, nullptr, lines, nullptr);
    return static_cast<int16_t>(choice - 1);
}

// A new category keeps the trigger and the speed, every other field starts at 0.
static void ChangeGenCategory(GenLineDefType* gen, GenCategory category)
{
    GenLineDefType changed{category, {gen->field[0], gen->field[1]}};
    *gen = changed;
}

int16_t BuildGenLineDefType(int16_t x0, int16_t y0, int16_t current)
{
    GenLineDefType gen;
    if (!DecodeGenLineDefType(current, &gen)) {
        const GenCategory category = ChooseGenCategory(x0, y0);
        if (category == GEN_NONE)
            return -1;
        gen = GenLineDefType{category, {}};
    }
    for (;;) {
        const int16_t type = EncodeGenLineDefType(gen);
        const int16_t numfields = GetGenFieldCount(gen.category);
        char title[48];
        std::snprintf(title, sizeof title, "Generalized type %d (0x%04X)", type, static_cast<unsigned>(type));
        MenuLines menu{};
        AddMenuLine(&menu, "%-*s%-*s", FieldNameWidth, "Category", FieldValueWidth, GetGenCategoryName(gen.category));
        for (int16_t f = 0; f < numfields; f++)
            AddMenuLine(&menu, "%-*s%-*s", FieldNameWidth, GetGenFieldName(gen, f), FieldValueWidth,
                        GetGenFieldValueName(gen, f, gen.field[f]));
        AddMenuLine(&menu, "%s", UseLine);
        const int16_t top = FitOnScreen(y0, menu.count);
        const int16_t choice = RunMenuLines(x0, top, title, &menu);
        const int16_t x = SubMenuX(x0);
        const int16_t y = top;
        if (choice == 0)
            return -1;
        if (choice == numfields + 2)
            return type;
        if (choice == 1) {
            const GenCategory category = ChooseGenCategory(x, y);
            if (category != GEN_NONE && category != gen.category)
                ChangeGenCategory(&gen, category);
            continue;
        }
        const auto field = static_cast<int16_t>(choice - 2);
        const int16_t value = ChooseGenFieldValue(x, y, gen, field);
        if (value >= 0)
            gen.field[field] = value;
    }
}

// ---------------------------------------------------------------------------
// Sector types made of Boom parts.

// The parts a sector type starts from: its own, or for a Doom type below 32
// that is no light or timer type, the same effect as parts (secret, damage).
static BoomSectorType StartingParts(int16_t current)
{
    BoomSectorType parts;
    if (!DecodeBoomSectorType(current, Target, &parts))
        return BoomSectorType{};
    if (IsBoomSectorDoomType(parts.doomtype))
        return parts;
    BoomSectorType converted{};
    switch (current) {
    case 9: converted.secret = true; break;
    case 7: converted.damage = 1; break;
    case 5: converted.damage = 2; break;
    case 16: converted.damage = 3; break;
    default: break;
    }
    return converted;
}

// A light or timer type from its menu, or -1.
static int16_t ChooseSectorDoomType(int16_t x0, int16_t y0)
{
    int16_t types[32];
    const char* lines[32];
    int16_t count = 0;
    for (int16_t t = 0; t < 32; t++) {
        if (IsBoomSectorDoomType(t)) {
            types[count] = t;
            lines[count++] = GetSectorTypeLongName(t);
        }
    }
    const int16_t choice =
        DisplayMenuArray(x0, FitOnScreen(y0, count), "Choose the light or timer", count, nullptr, lines, nullptr);
    return choice > 0 ? types[choice - 1] : static_cast<int16_t>(-1);
}

static const char* DamageShown(int16_t damage, bool altdamage)
{
    const char* name = GetBoomDamageName(damage, altdamage);
    return name[0] != '\0' ? name : "none";
}

// A damage code from its menu, or -1.
static int16_t ChooseSectorDamage(int16_t x0, int16_t y0, bool altdamage)
{
    const char* lines[4];
    for (int16_t d = 0; d < 4; d++)
        lines[d] = DamageShown(d, altdamage);
    return static_cast<int16_t>(
        DisplayMenuArray(x0, FitOnScreen(y0, 4), "Choose the damage", 4, nullptr, lines, nullptr) - 1);
}

static const char* YesNo(bool value)
{
    return value ? "Yes" : "No";
}

// The switches in menu order after the Doom type and the damage; MBF21 adds two.
static bool* SectorSwitch(BoomSectorType* parts, int16_t index)
{
    bool* switches[] = {&parts->secret, &parts->friction, &parts->push, &parts->altdamage, &parts->killmonsters};
    return switches[index];
}
static constexpr const char* SwitchNames[] = {"Secret", "Friction", "Push/wind", "Alternate damage",
                                              "Kill grounded monsters"};

static int16_t SectorSwitchCount()
{
    return Target == TARGET_MBF21 ? 5 : 3;
}

int16_t BuildBoomSectorType(int16_t x0, int16_t y0, int16_t current)
{
    BoomSectorType parts = StartingParts(current);
    for (;;) {
        const int16_t type = EncodeBoomSectorType(parts);
        const int16_t numswitches = SectorSwitchCount();
        char title[48];
        std::snprintf(title, sizeof title, "Boom sector type %d", type);
        MenuLines menu{};
        AddMenuLine(&menu, "%-*s%-*s", FieldNameWidth, "Light or timer", FieldValueWidth,
                    GetSectorTypeName(parts.doomtype));
        AddMenuLine(&menu, "%-*s%-*s", FieldNameWidth, "Damage", FieldValueWidth,
                    DamageShown(parts.damage, parts.altdamage));
        for (int16_t s = 0; s < numswitches; s++)
            AddMenuLine(&menu, "%-*s%-*s", FieldNameWidth + 8, SwitchNames[s], FieldValueWidth - 8,
                        YesNo(*SectorSwitch(&parts, s)));
        AddMenuLine(&menu, "%s", UseLine);
        const int16_t top = FitOnScreen(y0, menu.count);
        const int16_t choice = RunMenuLines(x0, top, title, &menu);
        const int16_t x = SubMenuX(x0);
        const int16_t y = top;
        if (choice == 0)
            return -1;
        if (choice == numswitches + 3)
            return type;
        if (choice == 1) {
            const int16_t doomtype = ChooseSectorDoomType(x, y);
            if (doomtype >= 0)
                parts.doomtype = doomtype;
        } else if (choice == 2) {
            const int16_t damage = ChooseSectorDamage(x, y, parts.altdamage);
            if (damage >= 0)
                parts.damage = damage;
        } else {
            bool* sw = SectorSwitch(&parts, static_cast<int16_t>(choice - 3));
            *sw = !*sw;
        }
    }
}
