/*
 * Prints the saved notification plan of a data folder without starting the game, working only from
 * the JSON file there.
 */
#include "app/NotificationPlan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "sdk/device/LocalTime.h"
#include "sdk/notifications/LocalNotifications.h"

int printNotificationPlan(const CommandLine& options) {
  const std::string dir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  const std::string path = dir + "/notifications.json";
  // With an error code, exists() does not throw; a failed check is treated like an absent file.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::printf("No notifications scheduled in %s\n", dir.c_str());
    return kExitOk;
  }
  sdk::NotificationState state;
  std::string error;
  if (!sdk::LocalNotifications::ReadFile(path, state, &error)) {
    std::fprintf(stderr, "tiderun: %s\n", error.c_str());
    return kExitFailed;
  }
  auto plan = state.scheduled;
  // Sorting works on a copy, and being stable it keeps notifications due at the same millisecond
  // in file order.
  std::stable_sort(plan.begin(), plan.end(), [](const auto& a, const auto& b) {
    return sdk::toMilliseconds(a.fireTime) < sdk::toMilliseconds(b.fireTime);
  });
  std::printf("%zu notifications scheduled in %s\n", plan.size(), dir.c_str());
  for (const auto& n : plan)
    std::printf("%-7s %s  %s\n", n.intentData.c_str(), sdk::formatLocal(n.fireTime).c_str(),
                n.title.c_str());
  return kExitOk;
}
