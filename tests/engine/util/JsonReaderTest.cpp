#include "engine/util/JsonReader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace json = engine::json;
using json::Json;
using json::ObjectReader;
using json::Reader;

namespace {

// Reads {"maps": [{"name": text, "z": number, "size": [x, y, z], "open": bool}]} strictly.
void readMaps(const Reader& r, const Json& doc) {
  ObjectReader root(r, doc, "");
  root.each("maps", true, [&r](const Json& m, const std::string& path) {
    ObjectReader o(r, m, path);
    o.text("name");
    o.number("z");
    o.integer("count", 0);
    o.vec3("size", glm::vec3(1.0f));
    o.boolean("open", false);
    o.done();
  });
  root.done();
}

std::string faultOf(const std::string& text, const std::string& file) {
  std::string error;
  EXPECT_FALSE(json::readDocument(text, file, readMaps, error)) << text;
  return error;
}

TEST(JsonReader, AFaultNamesTheFileAndThePathOfTheMember) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"maps": [{"name": "a", "z": 1}, {"name": "b", "z": "far"}]})",
       "maps.json: maps[1].z: a number is needed, found a text"},
      {R"({"maps": [{"name": "a", "z": 1, "count": 2.5}]})",
       "maps.json: maps[0].count: a whole number is needed, found 2.5"},
      {R"({"maps": [{"z": 1}]})", "maps.json: maps[0]: missing 'name'"},
      {R"({"maps": [{"name": "a", "z": 1, "nmae": "b"}]})",
       "maps.json: maps[0]: unknown member 'nmae'"},
      {R"({"maps": [{"name": "a", "z": 1, "size": [1, 2]}]})",
       "maps.json: maps[0].size: [x, y, z] is needed, found an array"},
      {R"({"maps": [{"name": "a", "z": 1, "open": 1}]})",
       "maps.json: maps[0].open: true or false is needed, found a number"},
      {R"({"maps": {}})", "maps.json: maps: an array is needed, found an object"},
      {R"([])", "maps.json: an object is needed, found an array"},
      {R"({"maps": [], "extra": 1})", "maps.json: unknown member 'extra'"},
  };
  for (const Case& c : cases) EXPECT_EQ(faultOf(c.text, "maps.json"), c.fault) << c.text;
}

TEST(JsonReader, AValueFromNoFileIsNamedByItsPathAlone) {
  EXPECT_EQ(faultOf(R"({"maps": [{"name": 7, "z": 1}]})", ""),
            "maps[0].name: a text is needed, found a number");
  EXPECT_EQ(faultOf(R"([])", ""), "an object is needed, found an array");
  std::string error;
  EXPECT_FALSE(json::readValue(
      "", [](const Reader&) { throw std::runtime_error("out of memory"); }, error));
  EXPECT_EQ(error, "out of memory");
  EXPECT_FALSE(json::readValue(
      "clip 'w'", [](const Reader&) { throw std::runtime_error("out of memory"); }, error));
  EXPECT_EQ(error, "clip 'w': out of memory");
}

TEST(JsonReader, TextThatIsNotJsonIsNamedWithItsFile) {
  const std::string fault = faultOf(R"({"maps": [)", "maps.json");
  EXPECT_EQ(fault.rfind("maps.json: not valid JSON: ", 0), 0u) << fault;
  std::string error;
  EXPECT_TRUE(
      json::readDocument(R"({"maps": [{"name": "a", "z": -3.5e2}]})", "maps.json", readMaps, error))
      << error;
}

TEST(JsonReader, CaselessMembersPreferTheExactSpellingAndCountNullAsMissing) {
  const Json doc = *json::parse(
      R"({"IDFA": "other", "idFA": "exact", "Value": 2, "gone": null, "unread": true})");
  std::string error;
  ASSERT_TRUE(json::readValue(
      "",
      [&doc](const Reader& r) {
        ObjectReader o(r, doc, "", json::Members::Caseless);
        EXPECT_EQ(o.text("idFA"), "exact");
        EXPECT_EQ(o.integer("value"), 2);
        EXPECT_FALSE(o.has("gone"));
        EXPECT_EQ(o.optional("GONE"), nullptr);
        EXPECT_EQ(o.number("absent", 1.5f), 1.5f);
        o.done();  // caseless records ignore members they do not know
      },
      error))
      << error;
}

}  // namespace
