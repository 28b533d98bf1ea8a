// The 8x8 screen font: reads a gzip-compressed PSF1 console font with zlib and
// picks, for each code page 437 character, the glyph its Unicode table lists.
#include "platform/font.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "platform/system.h"

// Fills a table of 256 glyphs from a console font file, after which FontGlyph only indexes it.
// LoadFont must run first, since the table is all zeros until then. It decompresses and checks the
// file, maps Unicode code points to glyph numbers, and copies one glyph per character code; a file
// that fails a check ends in FontFailure.
static constexpr const char* DefaultFontPath = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
static constexpr uint8_t PSF1_MAGIC0 = 0x36;
static constexpr uint8_t PSF1_MAGIC1 = 0x04;
static constexpr uint8_t PSF1_MODE512 = 0x01;
static constexpr uint8_t PSF1_MODEHASTAB = 0x02;
static constexpr uint16_t PSF1_SEPARATOR = 0xFFFF;
static constexpr uint16_t PSF1_STARTSEQ = 0xFFFE;
// Also the size of the read buffer: decompressed data beyond 1 MiB is not read.
static constexpr size_t MaxFontFileSize = 1 << 20;

static uint8_t Glyphs[256][FONT_HEIGHT];

const char* FontPath()
{
    // An empty variable counts as unset.
    const char* path = getenv("KRO_FONT");
    return path && *path ? path : DefaultFontPath;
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
    // gzread gives 0 for an empty file and -1 for an error; both count as unreadable.
    if (got <= 0)
        return false;
    data->resize(static_cast<size_t>(got));
    return true;
}

static uint16_t ReadLe16(const std::vector<uint8_t>& data, size_t at)
{
    // Low byte first: 34h 12h gives 1234h.
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

// For each Unicode code point of the table, the first glyph that lists it
// (-1 when none does). Sequences after FFFEh are skipped.
static void GlyphsOfCodePoints(const std::vector<uint8_t>& data, size_t table, int32_t glyphCount,
                               std::vector<int32_t>* glyphOf)
{
    // One entry for every 16-bit value, so any unit read from the table is a valid index.
    glyphOf->assign(0x10000, -1);
    int32_t glyph = 0;
    bool inSequence = false;
    // A table that ends early leaves the remaining code points at -1, and an odd last byte is
    // ignored.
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
    // Glyphs follow the 4-byte header: glyph 65 starts at byte 4 + 65 * 8 = 524.
    memcpy(Glyphs[code], data.data() + 4 + static_cast<size_t>(glyph) * FONT_HEIGHT, FONT_HEIGHT);
}

void LoadFont()
{
    const char* path = FontPath();
    std::vector<uint8_t> data;
    // The size test must precede the header bytes it guards.
    if (!ReadGzipFile(path, &data) || data.size() < 4 || data[0] != PSF1_MAGIC0 || data[1] != PSF1_MAGIC1 ||
        data[3] != FONT_HEIGHT)
        FontFailure(path);
    const uint8_t mode = data[2];
    const int32_t glyphCount = mode & PSF1_MODE512 ? 512 : 256;
    // 4 + 256 * 8 = 2052, or 4100 with 512 glyphs. The next test ensures that CopyGlyph stays
    // inside the data.
    const size_t table = 4 + static_cast<size_t>(glyphCount) * FONT_HEIGHT;
    if (data.size() < table)
        FontFailure(path);
    // Without a table, glyph numbers are taken as character codes, and glyphs past 255 go unused.
    if (!(mode & PSF1_MODEHASTAB)) {
        for (int32_t code = 0; code < 256; code++)
            CopyGlyph(static_cast<uint8_t>(code), data, code);
        return;
    }
    std::vector<int32_t> glyphOf;
    GlyphsOfCodePoints(data, table, glyphCount, &glyphOf);
    // Stands in for characters the font lacks. If the table lists no question mark either, glyph
    // 63 is used, its ASCII position.
    const int32_t question = glyphOf['?'] >= 0 ? glyphOf['?'] : '?';
    for (int32_t code = 0; code < 256; code++) {
        const int32_t glyph = glyphOf[Cp437ToUnicode(static_cast<uint8_t>(code))];
        CopyGlyph(static_cast<uint8_t>(code), data, glyph >= 0 ? glyph : question);
    }
}
