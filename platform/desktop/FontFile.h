#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A look at a TrueType/OpenType file before the glyph baker reads it: the baker trusts every
// offset in the file, so a damaged font (cut short, overwritten) would make it read outside the
// buffer. Checks the table directory and the tables the baker reads (present, inside the file,
// long enough for the fields it reads, character-map records and glyph offsets inside their
// tables). It finds a file cut short or overwritten; it does not prove every glyph well formed.
class FontFile {
 public:
  // True when `size` bytes at `data` can be handed to the baker; else false with a short reason.
  static bool check(const unsigned char* data, std::size_t size, std::string* why);
};

}  // namespace platform
