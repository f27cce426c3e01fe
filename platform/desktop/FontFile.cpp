/*
 * Walks a font's table directory, notes where the needed tables lie, then follows the counts and
 * offsets inside them to see that they stay in bounds. The order matters: each read relies on a
 * length checked earlier, and the first failed check ends the walk with its reason. Offsets are
 * held in 64 bits so that sums of 32-bit file values cannot wrap round and pass a comparison.
 */
#include "platform/desktop/FontFile.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Font files are big-endian. Widening each byte first keeps the shift by 24 out of signed int.
std::uint32_t u32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t u16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

struct Table {
  std::uint64_t offset = 0, length = 0;
  bool found = false;
};

}  // namespace

bool FontFile::check(const unsigned char* data, std::size_t size, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (size < 12) return fail("too short to be a font");
  std::uint32_t tag = u32(data);
  // TrueType outlines (two spellings) or CFF outlines; collections are not used here.
  if (tag != 0x00010000u && std::memcmp(data, "true", 4) != 0 && std::memcmp(data, "OTTO", 4) != 0)
    return fail("not a TrueType or OpenType font");
  const std::uint64_t tables = u16(data + 4);
  // A 12-byte header is followed by 16 bytes per table, so 10 tables need 172 bytes.
  if (12 + tables * 16 > size) return fail("its table directory runs past the end");

  // The code below picks entries by index, so the order here must not change. Names are compared
  // as four bytes, hence the space in "CFF ".
  struct Wanted {
    const char* name;
    std::uint64_t minLength;  // bytes the baker reads from the start of the table
    Table t;
  } wanted[] = {{"cmap", 4, {}}, {"head", 54, {}}, {"hhea", 36, {}}, {"hmtx", 4, {}},
                {"maxp", 6, {}}, {"loca", 0, {}},  {"glyf", 0, {}},  {"CFF ", 4, {}}};
  for (std::uint64_t i = 0; i < tables; ++i) {
    const unsigned char* rec = data + 12 + i * 16;
    std::uint64_t offset = u32(rec + 8), length = u32(rec + 12);
    // Testing the offset first keeps size - offset from wrapping below zero.
    if (offset > size || length > size - offset)
      return fail("table '" + std::string(reinterpret_cast<const char*>(rec), 4) +
                  "' runs past the end");
    for (Wanted& w : wanted)
      if (std::memcmp(rec, w.name, 4) == 0) w.t = {offset, length, true};
  }
  for (const Wanted& w : wanted) {
    std::string name(w.name, 4);
    bool outlines = name == "loca" || name == "glyf" || name == "CFF ";
    // A missing outline table is let through here, because either loca with glyf or CFF alone will
    // do; that choice is settled after the loop.
    if (!w.t.found && !outlines) return fail("no '" + name + "' table");
    if (w.t.found && w.t.length < w.minLength) return fail("table '" + name + "' is too short");
  }
  const Table& loca = wanted[5].t;
  const Table& glyf = wanted[6].t;
  const Table& cff = wanted[7].t;
  if (!(loca.found && glyf.found) && !cff.found) return fail("no glyph outlines");

  // The character map: its encoding records and the subtables they point at.
  const Table& cmap = wanted[0].t;
  const std::uint64_t records = u16(data + cmap.offset + 2);
  if (4 + records * 8 > cmap.length) return fail("table 'cmap' is cut short");
  for (std::uint64_t i = 0; i < records; ++i) {
    std::uint64_t sub = u32(data + cmap.offset + 4 + i * 8 + 4);
    if (sub + 4 > cmap.length) return fail("table 'cmap' points past its end");
    std::uint64_t subLength = u16(data + cmap.offset + sub + 2);
    std::uint16_t format = u16(data + cmap.offset + sub);
    // These two formats keep a 32-bit length at byte 4 of a longer header, so the 16-bit value
    // read above is replaced.
    if (format == 12 || format == 13) {
      if (sub + 16 > cmap.length) return fail("table 'cmap' is cut short");
      subLength = u32(data + cmap.offset + sub + 4);
    }
    if (sub + subLength > cmap.length) return fail("table 'cmap' runs past its end");
  }
  const std::uint64_t glyphs = u16(data + wanted[4].t.offset + 4);
  // Glyph offsets: every loca entry must land inside glyf.
  if (loca.found && glyf.found) {
    const bool longOffsets = u16(data + wanted[1].t.offset + 50) != 0;
    const std::uint64_t entry = longOffsets ? 4 : 2;
    // One entry more than there are glyphs, since a glyph ends where the next begins.
    if ((glyphs + 1) * entry > loca.length) return fail("table 'loca' is cut short");
    auto offsetOf = [&](std::uint64_t g) {
      const unsigned char* p = data + loca.offset + g * entry;
      // Short entries store half the offset: 300 means byte 600.
      return longOffsets ? std::uint64_t{u32(p)} : std::uint64_t{u16(p)} * 2;
    };
    for (std::uint64_t g = 0; g < glyphs; ++g) {
      std::uint64_t at = offsetOf(g), next = offsetOf(g + 1);
      // A glyph with an outline starts with a 10-byte header.
      if (next > glyf.length || (next > at && at + 10 > glyf.length))
        return fail("table 'loca' points past 'glyf'");
    }
  }
  const std::uint64_t metrics = u16(data + wanted[2].t.offset + 34);
  // Glyphs beyond the full 4-byte metrics have 2 bytes each: 100 glyphs with 80 metrics need 320 +
  // 40 = 360 bytes. The test avoids unsigned wrap when metrics outnumber glyphs.
  const std::uint64_t shortMetrics = glyphs > metrics ? glyphs - metrics : 0;
  if (metrics == 0 || metrics * 4 + shortMetrics * 2 > wanted[3].t.length)
    return fail("table 'hmtx' is cut short");
  return true;
}

}  // namespace platform
