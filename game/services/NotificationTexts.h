#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The reminder texts of content/notifications/texts.json: {"notifications": [{"title": ...,
// "body": ...}, ...]}, at least one pair, neither half empty. Read as NotificationControl's
// parallel lists.
struct NotificationTexts {
  std::vector<std::string> titles;
  std::vector<std::string> bodies;

  // False with "<file>: <entry>: <fault>" in `error`; `out` is then left as it was.
  static bool Parse(std::string_view text, const std::string& fileName, NotificationTexts& out,
                    std::string& error);
  static bool Load(const std::filesystem::path& contentRoot, NotificationTexts& out,
                   std::string& error);
};
