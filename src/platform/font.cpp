// The 8x8 screen font: reads a gzip-compressed PSF1 console font with zlib and
// picks, for each code page 437 character, the glyph its Unicode table lists.
#include "platform/font.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system.h"

static constexpr const char* DefaultFontPath = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
static constexpr uint8_t PSF1_MAGIC0 = 0x36;
static constexpr uint8_t PSF1_MAGIC1 = 0x04;
static constexpr uint8_t PSF1_MODE512 = 0x01;
static constexpr uint8_t PSF1_MODEHASTAB = 0x02;
static constexpr uint16_t PSF1_SEPARATOR = 0xFFFF;
static constexpr uint16_t PSF1_STARTSEQ = 0xFFFE;
static constexpr size_t MaxFontFileSize = 1 << 20;

// Code page 437 as Unicode; 00h is shown blank like FFh (no-break space).
static constexpr std::array<uint16_t, 256> Cp437Unicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

static uint8_t Glyphs[256][FONT_HEIGHT];

const char* FontPath()
{
    const char* path = getenv("KRO_FONT");
    return path && *path ? path : DefaultFontPath;
}

uint16_t Cp437ToUnicode(uint8_t code)
{
    return Cp437Unicode[code];
}

const uint8_t* FontGlyph(uint8_t code)
{
    return Glyphs[code];
}

[[noreturn]] static void FontFailure(const char* path)
{
    char message[512];
    snprintf(message, sizeof message, "cannot read the console font \"%s\" (install console-setup-linux)", path);
    PlatformFatal(message);
}

// The whole decompressed file; false when it cannot be read.
static bool ReadGzipFile(const char* path, std::vector<uint8_t>* data)
{
    gzFile file = gzopen(path, "rb");
    if (!file)
        return false;
    data->resize(MaxFontFileSize);
    const int got = gzread(file, data->data(), static_cast<unsigned>(data->size()));
    gzclose(file);
    if (got <= 0)
        return false;
    data->resize(static_cast<size_t>(got));
    return true;
}

static uint16_t ReadLe16(const std::vector<uint8_t>& data, size_t at)
{
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

// For each Unicode code point of the table, the first glyph that lists it
// (-1 when none does). Sequences after FFFEh are skipped.
static void GlyphsOfCodePoints(const std::vector<uint8_t>& data, size_t table, int32_t glyphCount,
                               std::vector<int32_t>* glyphOf)
{
    glyphOf->assign(0x10000, -1);
    int32_t glyph = 0;
    bool inSequence = false;
    for (size_t at = table; glyph < glyphCount && at + 1 < data.size(); at += 2) {
        const uint16_t unit = ReadLe16(data, at);
        if (unit == PSF1_SEPARATOR) {
            glyph++;
            inSequence = false;
        } else if (unit == PSF1_STARTSEQ) {
            inSequence = true;
        } else if (!inSequence && (*glyphOf)[unit] < 0) {
            (*glyphOf)[unit] = glyph;
        }
    }
}

static void CopyGlyph(uint8_t code, const std::vector<uint8_t>& data, int32_t glyph)
{
    memcpy(Glyphs[code], data.data() + 4 + static_cast<size_t>(glyph) * FONT_HEIGHT, FONT_HEIGHT);
}

void LoadFont()
{
    const char* path = FontPath();
    std::vector<uint8_t> data;
    if (!ReadGzipFile(path, &data) || data.size() < 4 || data[0] != PSF1_MAGIC0 || data[1] != PSF1_MAGIC1 ||
        data[3] != FONT_HEIGHT)
        FontFailure(path);
    const uint8_t mode = data[2];
    const int32_t glyphCount = mode & PSF1_MODE512 ? 512 : 256;
    const size_t table = 4 + static_cast<size_t>(glyphCount) * FONT_HEIGHT;
    if (data.size() < table)
        FontFailure(path);
    if (!(mode & PSF1_MODEHASTAB)) {
        for (int32_t code = 0; code < 256; code++)
            CopyGlyph(static_cast<uint8_t>(code), data, code);
        return;
    }
    std::vector<int32_t> glyphOf;
    GlyphsOfCodePoints(data, table, glyphCount, &glyphOf);
    const int32_t question = glyphOf['?'] >= 0 ? glyphOf['?'] : '?';
    for (int32_t code = 0; code < 256; code++) {
        const int32_t glyph = glyphOf[Cp437Unicode[code]];
        CopyGlyph(static_cast<uint8_t>(code), data, glyph >= 0 ? glyph : question);
    }
}
