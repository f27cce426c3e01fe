/*
 * Checks which of three texts supplies the mediation configuration: the remote one, the copy kept
 * in the store, or the built-in default. A good remote text wins and is saved word for word for
 * later starts; an empty or null one falls through to the stored copy, and to the default if
 * nothing is stored. A text that is chosen but cannot be read yields no configuration, with no
 * further fallback.
 */
#include "game/ads/mediation/MediationConfigChoice.h"

#include <gtest/gtest.h>

#include "engine/store/MemoryStore.h"

namespace {

const std::string kKey = kDefaultMediationStoreKey;
// Each text carries its own idFA, so the result reveals which one was used.
const std::string kRemote = R"({"typeMediation": 1, "idFA": "remote"})";
const std::string kStored = R"({"typeMediation": 0, "idFA": "stored"})";
const std::string kDefault = R"({"typeMediation": 2, "idFA": "default"})";

TEST(ChooseMediationConfig, PicksBetweenRemoteStoredAndDefaultText) {
  struct Case {
    const char* what;
    std::string remote;
    std::optional<std::string> stored;  // nullopt: nothing stored
    std::string defaultText;
    const char* expectedIdFA;  // nullptr: no configuration
    std::optional<std::string> storedAfter;
  };
  // Having a stored entry is what counts, not whether it is usable: an empty, null or broken copy
  // still keeps the default from being used. A malformed remote text stops the choice at once,
  // even with a good copy at hand.
  const Case cases[] = {
      {"good remote wins and is stored", kRemote, kStored, kDefault, "remote", kRemote},
      {"good remote stored on first run", kRemote, std::nullopt, kDefault, "remote", kRemote},
      {"empty remote uses the stored copy", "", kStored, kDefault, "stored", kStored},
      {"empty remote, nothing stored: default", "", std::nullopt, kDefault, "default",
       std::nullopt},
      {"null remote falls back to the stored copy", "null", kStored, kDefault, "stored", kStored},
      {"null remote, nothing stored: default", "null", std::nullopt, kDefault, "default",
       std::nullopt},
      {"malformed remote: nothing, even with a good copy", "{\"typeMediation\": ", kStored,
       kDefault, nullptr, kStored},
      {"wrongly typed remote: nothing", R"({"typeMediation": "one"})", kStored, kDefault, nullptr,
       kStored},
      {"broken stored copy is not replaced by the default", "", std::string("{oops"), kDefault,
       nullptr, std::string("{oops")},
      {"broken default text: nothing", "", std::nullopt, "{oops", nullptr, std::nullopt},
      {"stored empty text gives no record", "", std::string(""), kDefault, nullptr,
       std::string("")},
      {"remote null, stored null: nothing", "null", std::string("null"), kDefault, nullptr,
       std::string("null")},
  };
  for (const auto& c : cases) {
    engine::MemoryStore store;
    // Without a stored value the key stays absent, which is a different case from an empty stored
    // text.
    if (c.stored) store.setString(kKey, *c.stored);
    auto config = ChooseMediationConfig(c.remote, store, kKey, c.defaultText);
    if (c.expectedIdFA) {
      ASSERT_TRUE(config) << c.what;
      EXPECT_EQ(config->idFA, c.expectedIdFA) << c.what;
    } else {
      EXPECT_FALSE(config) << c.what;
    }
    // The store changes only after a good remote text. Falling back or failing leaves the old copy
    // as it was, and the default is never written.
    if (c.storedAfter) {
      EXPECT_EQ(store.getString(kKey), *c.storedAfter) << c.what;
    } else {
      EXPECT_FALSE(store.hasKey(kKey)) << c.what;
    }
  }
}

TEST(ChooseMediationConfig, TheStoredCopyIsTheExactRemoteTextAndServesTheNextStartWithoutNetwork) {
  engine::MemoryStore store;
  // Spacing and key case as the server sent them.
  const std::string remote = "{ \"TypeMediation\" : 1 ,\n \"IDFA\":\"unit-7\" }";
  ASSERT_TRUE(ChooseMediationConfig(remote, store, "my_key", kDefault));
  EXPECT_EQ(store.getString("my_key"), remote);
  EXPECT_FALSE(store.hasKey(kKey)) << "the controller's key setting is honoured";
  // The empty remote text stands for a start without network. The saved copy still has its odd key
  // case and must go through the same caseless reading.
  auto next = ChooseMediationConfig("", store, "my_key", kDefault);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->idFA, "unit-7");
  EXPECT_EQ(next->typeMediation, 1);
}

}  // namespace
