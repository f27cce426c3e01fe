/*
 * Derives the decimal separator for displayed numbers from a locale name, first by language and
 * then by the full language and region. The environment supplies the initial name, and one static
 * value, shared by Current and SetCurrent, holds the result. Only the separator is ever changed
 * here, so the minus sign keeps its default.
 */
#include "game/economy/NumberCulture.h"

#include <cstdlib>
#include <optional>

namespace {

// Languages whose usual decimal separator is a comma (CLDR).
constexpr std::string_view kCommaLanguages[] = {
    "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo", "fr",
    "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky", "lt", "lv", "mk", "mn", "nb", "nl",
    "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "uz", "vi", "tg"};

// Regions that write a point although their language usually writes a comma, and the reverse.
constexpr std::string_view kPointRegions[] = {"de_CH", "de_LI", "it_CH", "es_MX", "es_US",
                                              "es_PR", "es_DO", "es_GT", "es_HN", "es_NI",
                                              "es_PA", "es_SV", "es_PE", "es_419"};
constexpr std::string_view kCommaRegions[] = {"en_ZA"};

template <std::size_t N>
bool contains(const std::string_view (&list)[N], std::string_view v) {
  for (auto s : list)
    if (s == v) return true;
  return false;
}

std::optional<std::string> envValue(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

// Built on the first call, even if that comes from SetCurrent, which then overwrites it in place;
// references already handed out by Current show the new culture.
NumberCulture& current() {
  static NumberCulture culture = NumberCulture::FromEnvironment();
  return culture;
}

}  // namespace

NumberCulture NumberCulture::FromLocaleName(std::string_view localeName) {
  // language[_territory][.codeset][@modifier]
  std::string_view base = localeName;
  if (auto at = base.find('@'); at != std::string_view::npos) base = base.substr(0, at);
  if (auto dot = base.find('.'); dot != std::string_view::npos) base = base.substr(0, dot);
  if (base.empty() || base == "C" || base == "POSIX") return Invariant();
  NumberCulture c;
  c.name = std::string(base);
  std::string_view language = base.substr(0, base.find('_'));
  bool comma = contains(kCommaLanguages, language);
  // Region entries match the whole base name: de_CH gets a comma through "de" and loses it here.
  if (contains(kPointRegions, base)) comma = false;
  if (contains(kCommaRegions, base)) comma = true;
  if (comma) c.decimalSeparator.assign(1, ',');
  return c;
}

NumberCulture NumberCulture::FromEnvironment() {
  // An empty variable counts as unset, but LC_ALL=C ends the search with the invariant culture
  // even when LANG names a language.
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (auto v = envValue(var)) return FromLocaleName(*v);
  return Invariant();
}

const NumberCulture& NumberCulture::Current() {
  return current();
}

void NumberCulture::SetCurrent(NumberCulture culture) {
  current() = std::move(culture);
}
