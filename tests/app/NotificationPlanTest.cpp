#include "app/NotificationPlan.h"

#include <gtest/gtest.h>

#include <string>

#include "app/GameApp.h"
#include "app/HeadlessSession.h"
#include "engine/util/Json.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(NotificationPlan, ASessionLeavesItsPlanInTheDataFolderForTheCommandToPrint) {
  tide_test::TempFolder data("tide-plan");
  CommandLine o;
  o.headless = true;
  o.seconds = 4;
  o.dataDir = data.path().string();
  o.contentDir = TIDE_SOURCE_DIR "/content";
  GameApp app(o);
  std::string error;
  ASSERT_TRUE(app.init(&error)) << error;
  const SessionSummary s = HeadlessSession(app).run();
  EXPECT_GE(s.notifications_scheduled, 27);
  EXPECT_LE(s.notifications_scheduled, 29);
  EXPECT_EQ(s.toJson()["notifications_scheduled"], s.notifications_scheduled);

  testing::internal::CaptureStdout();
  EXPECT_EQ(printNotificationPlan(o), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match only at the very start, so the count must open
  // the output.
  EXPECT_EQ(out.rfind(std::to_string(s.notifications_scheduled) + " notifications scheduled", 0),
            0u)
      << out;
  EXPECT_NE(out.find("\nd60-2   "), std::string::npos) << out;
  EXPECT_NE(out.find(" 20:00:00.000  "), std::string::npos) << out;

  // Still well-formed JSON, but not a usable plan: the command must return 1 and name the file on
  // stderr instead of printing an empty plan.
  data.write("notifications.json", "{\"scheduled\": 5}");
  testing::internal::CaptureStderr();
  EXPECT_EQ(printNotificationPlan(o), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("notifications.json"), std::string::npos);
}

}  // namespace
