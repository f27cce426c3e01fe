/*
 * Checks how mediation JSON text becomes a DataAdsMediationConfig record, and how the smaller
 * NativeConfigRemote is read. DataAdsMediationConfig::Parse() separates three outcomes: a usable
 * record, a document that amounts to null, and a failed read, which leaves the target untouched
 * and fills in an error with the path of the bad member. NativeConfigRemote::Parse() merely gives
 * a value or none. Key case is forgiven in both, wrong value types mostly are not.
 */
#include "game/ads/mediation/DataAdsMediationConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/util/Json.h"
#include "game/ads/mediation/NativeConfigRemote.h"

namespace {

// Reads text that is expected to be good. It uses EXPECT because a gtest ASSERT cannot be used in
// a function that returns a value; after a failure the caller goes on with a default record.
DataAdsMediationConfig read(const std::string& text) {
  DataAdsMediationConfig c;
  std::string error;
  EXPECT_EQ(DataAdsMediationConfig::Parse(text, c, &error), RecordRead::Record)
      << text << ": " << error;
  return c;
}

// Caseless matching has to work at each depth: top-level keys, nested objects, and the members of
// list entries.
TEST(DataAdsMediationConfig, KeysInAnotherCaseFillTheSameField) {
  auto c = read(R"({"TYPEMEDIATION": 1, "typeopenads": 1, "MaxSdkKey": "k", "IDFA": "fa",
    "timedelayload": 2.5, "DATAADMOBAUTOFLOORFA": {"LISTMANUALID": [{"ID": "u", "VALUE": 3}], "IDHI": "h"},
    "BenchmarkRW": {"Id": "b", "Value": -1}, "listidaddvaluefa": [{"id": "x", "value": 1.5}]})");
  EXPECT_EQ(c.typeMediation, 1);
  EXPECT_EQ(c.typeOpenAds, 1);
  EXPECT_EQ(c.maxSDKKey, "k");
  EXPECT_EQ(c.idFA, "fa");
  EXPECT_FLOAT_EQ(c.timeDelayLoad, 2.5f);
  ASSERT_TRUE(c.dataAdmobAutoFloorFA);
  ASSERT_EQ(c.dataAdmobAutoFloorFA->listManualID.size(), 1u);
  EXPECT_EQ(c.dataAdmobAutoFloorFA->listManualID[0].id, "u");
  EXPECT_FLOAT_EQ(c.dataAdmobAutoFloorFA->listManualID[0].value, 3);
  EXPECT_EQ(c.dataAdmobAutoFloorFA->idHi, "h");
  ASSERT_TRUE(c.benchmarkRW);
  EXPECT_EQ(c.benchmarkRW->id, "b");
  ASSERT_EQ(c.listIDAddValueFA.size(), 1u);
  // The exact spelling wins when both are present.
  EXPECT_EQ(read(R"({"IDFA": "other", "idFA": "exact"})").idFA, "exact");
}

// A null member counts as missing: texts stay empty, lists stay empty and optional objects stay
// unset, without failing the read.
TEST(DataAdsMediationConfig, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  auto c = read(R"({"typeMediation": 2, "somethingNew": {"deep": [1, 2]}, "benchmarkFA": null,
                    "listManualIDRW": null, "idBN": null})");
  EXPECT_EQ(c.typeMediation, 2);
  EXPECT_EQ(c.idBN, "");
  EXPECT_FALSE(c.dataAdmobAutoFloorFA);
  EXPECT_FALSE(c.benchmarkFA);
  EXPECT_TRUE(c.listManualIDRW.empty());
  EXPECT_FLOAT_EQ(c.valueAdd, 0);
  // Texts given as numbers are taken as their text; null list entries are skipped.
  auto n = read(R"({"maxSDKKey": 12345, "listIDAddValueRW": [null, {"id": "a", "value": 2}]})");
  EXPECT_EQ(n.maxSDKKey, "12345");
  ASSERT_EQ(n.listIDAddValueRW.size(), 1u);
}

TEST(DataAdsMediationConfig, NullEmptyAndBrokenDocumentsAreToldApart) {
  struct Case {
    const char* text;
    RecordRead expected;
  };
  // Blank text is treated like null, while cut-off JSON fails. For integers, 1.0 is accepted
  // because it is whole, 1.5 is not, and 3000000000 is above the 32-bit limit of 2147483647. 1e39
  // fails because a float ends near 3.4e38. Numbers written as texts are refused.
  const Case cases[] = {
      {"", RecordRead::Null},
      {"  \n", RecordRead::Null},
      {"null", RecordRead::Null},
      {" null ", RecordRead::Null},
      {"{}", RecordRead::Record},
      {"{\"typeMediation\": 1", RecordRead::Failed},
      {"[]", RecordRead::Failed},
      {"\"text\"", RecordRead::Failed},
      {"7", RecordRead::Failed},
      {R"({"typeMediation": "1"})", RecordRead::Failed},
      {R"({"typeMediation": 1.5})", RecordRead::Failed},
      {R"({"typeMediation": 3000000000})", RecordRead::Failed},
      {R"({"typeMediation": 1.0})", RecordRead::Record},
      {R"({"valueAdd": "0.5"})", RecordRead::Failed},
      {R"({"valueAdd": 1e39})", RecordRead::Failed},
      {R"({"idFA": {"a": 1}})", RecordRead::Failed},
      {R"({"benchmarkFA": [1]})", RecordRead::Failed},
      {R"({"dataAdmobAutoFloorRW": "x"})", RecordRead::Failed},
      {R"({"dataAdmobAutoFloorRW": {"listManualID": {}}})", RecordRead::Failed},
      {R"({"listIDAddValueFA": [1]})", RecordRead::Failed},
      {R"({"listIDAddValueFA": [{"value": "high"}]})", RecordRead::Failed},
  };
  for (const auto& c : cases) {
    DataAdsMediationConfig out;
    // A marker value that appears in none of the texts, so a partly applied failed read would
    // show.
    out.typeMediation = 99;
    std::string error;
    EXPECT_EQ(DataAdsMediationConfig::Parse(c.text, out, &error), c.expected) << c.text;
    if (c.expected == RecordRead::Failed) {
      EXPECT_FALSE(error.empty()) << c.text;
      EXPECT_EQ(out.typeMediation, 99) << "a failed read leaves the record alone";
    }
  }
}

TEST(DataAdsMediationConfig, AFaultNamesThePathOfTheMemberAtFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Null list entries are dropped from the result but still count in the path: in the third case
  // the bad entry follows one good entry and one null, so it is reported as index 2. A fault in
  // the document itself has no path prefix.
  const Case cases[] = {
      {"[]", "an object is needed, found an array"},
      {R"({"typeMediation": 1.5})", "typeMediation: a 32-bit integer is needed, found 1.5"},
      {R"({"listManualIDFA": [{"id": "a", "value": 1}, null, {"value": "high"}]})",
       "listManualIDFA[2].value: a number is needed, found a text"},
      {R"({"listIDAddValueRW": [7]})", "listIDAddValueRW[0]: an object is needed, found a number"},
      {R"({"benchmarkRW": {"id": []}})", "benchmarkRW.id: a text is needed, found an array"},
      {R"({"dataAdmobAutoFloorBN": {"listManualID": [{"value": true}]}})",
       "dataAdmobAutoFloorBN.listManualID[0].value: a number is needed, found a boolean"},
  };
  for (const auto& c : cases) {
    DataAdsMediationConfig out;
    std::string error;
    EXPECT_EQ(DataAdsMediationConfig::Parse(c.text, out, &error), RecordRead::Failed) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(DataAdsMediationConfig, TheShippedDocumentReadsAndSurvivesARoundTrip) {
  std::ifstream in(TIDE_SOURCE_DIR "/content/remote/configured.json");
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = nlohmann::json::parse(ss.str());
  // my_mediation is turned back into text because Parse() takes text, not a parsed value.
  auto c = read(doc.at("my_mediation").dump());
  EXPECT_EQ(c.typeMediation, 1);
  EXPECT_FALSE(c.maxSDKKey.empty());
  ASSERT_TRUE(c.dataAdmobAutoFloorFA && c.dataAdmobAutoFloorRW);
  EXPECT_FALSE(c.dataAdmobAutoFloorFA->listManualID.empty());
  // Compares the JSON of two successive readings instead of the source text, so key case, spacing
  // and omitted defaults in the shipped document make no difference.
  auto again = read(c.ToJson().dump());
  EXPECT_EQ(again.ToJson(), c.ToJson());
  // An unset optional is written as null, which reads back as unset; the round trip depends on
  // that.
  EXPECT_TRUE(DataAdsMediationConfig{}.ToJson()["benchmarkFA"].is_null());
}

TEST(NativeConfigRemote, ReadsCaselessKeysAndRefusesWhatItCannotUse) {
  auto n = NativeConfigRemote::Parse(
      R"({"ISENABLE": true, "timedestroy": 30, "ListId": ["a", null, "b"]})");
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->isEnable);
  EXPECT_FLOAT_EQ(n->timeDestroy, 30);
  EXPECT_EQ(n->listId, (std::vector<std::string>{"a", "b"}));
  auto defaults = NativeConfigRemote::Parse("{}");
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults->isEnable);
  EXPECT_TRUE(defaults->listId.empty());
  // An empty text and "null" end like malformed input here: no value is returned, so the caller
  // cannot tell them apart. "{}" differs, giving a record of defaults.
  for (const char* bad : {"", "null", "{", "[]", R"({"isEnable": "yes"})", R"({"listId": "a"})",
                          R"({"listId": [["a"]]})", R"({"timeDestroy": true})"})
    EXPECT_FALSE(NativeConfigRemote::Parse(bad)) << bad;
}

}  // namespace
