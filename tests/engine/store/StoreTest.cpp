// Behaviour every store shares, run on the memory store and on the file store.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct MemoryMaker {
  std::unique_ptr<engine::Store> make() { return std::make_unique<engine::MemoryStore>(); }
};

struct FileMaker {
  // The order of these members matters: dir is initialised from folder, and make uses both dir and
  // log, so they have to exist before the first call.
  engine::Log log;
  tide_test::TempFolder folder{"tide-store"};
  fs::path dir = folder.path();
  std::unique_ptr<engine::Store> make() {
    return engine::SqliteStore::open((dir / "store.db").string(), log);
  }
};

// The store is made by a member initialiser, so maker must stay declared above it. Members are
// destroyed in reverse, which closes the store before the maker's log and folder go away.
template <class Maker>
class AnyStore : public ::testing::Test {
 protected:
  Maker maker;
  std::unique_ptr<engine::Store> store = maker.make();
};

using Makers = ::testing::Types<MemoryMaker, FileMaker>;
// Gives the typed tests readable suffixes in place of the index, which is ignored.
class MakerNames {
 public:
  template <class T>
  static std::string GetName(int) {
    // Any type other than MemoryMaker is called Sqlite, so a third maker needs its own branch
    // here.
    return std::is_same_v<T, MemoryMaker> ? "Memory" : "Sqlite";
  }
};
TYPED_TEST_SUITE(AnyStore, Makers, MakerNames);

TYPED_TEST(AnyStore, MissingKeysAnswerTheDefault) {
  // The base class depends on the type parameter, so the member is found only through this.
  auto& s = *this->store;
  EXPECT_EQ(s.getInt("none"), 0);
  EXPECT_EQ(s.getInt("none", 7), 7);
  EXPECT_EQ(s.getFloat("none", 1.5f), 1.5f);
  EXPECT_EQ(s.getString("none", "dflt"), "dflt");
  EXPECT_EQ(s.getString("none"), "");
  EXPECT_FALSE(s.hasKey("none"));
}

TYPED_TEST(AnyStore, AWriteOfAnotherKindReplacesTheValue) {
  auto& s = *this->store;
  s.setInt("k", 5);
  s.setString("k", "five");
  EXPECT_EQ(s.getInt("k", -1), -1);  // the integer is gone, not converted
  EXPECT_EQ(s.getString("k"), "five");
  s.setFloat("k", 0.25f);
  EXPECT_EQ(s.getString("k", "gone"), "gone");
  EXPECT_EQ(s.getInt("k", -1), -1);
  EXPECT_EQ(s.getFloat("k"), 0.25f);
  s.setInt("k", -3);
  EXPECT_EQ(s.getFloat("k", 9.f), 9.f);
  EXPECT_EQ(s.getInt("k"), -3);
}

TYPED_TEST(AnyStore, DeleteKeyRemovesOnlyThatKeyAndDeleteAllEmptiesTheStore) {
  auto& s = *this->store;
  s.setInt("a", 1);
  s.setFloat("b", 2.f);
  s.setString("c", "3");
  s.deleteKey("b");
  // Deleting a key that was never written has to pass without harm to the others.
  s.deleteKey("never there");
  EXPECT_TRUE(s.hasKey("a"));
  EXPECT_FALSE(s.hasKey("b"));
  EXPECT_EQ(s.getFloat("b", -1.f), -1.f);
  EXPECT_TRUE(s.hasKey("c"));
  s.deleteAll();
  for (const char* k : {"a", "b", "c"}) EXPECT_FALSE(s.hasKey(k)) << k;
  s.setInt("a", 4);  // still usable afterwards
  EXPECT_EQ(s.getInt("a"), 4);
}

TYPED_TEST(AnyStore, CountsEveryWriteButNoRead) {
  auto& s = *this->store;
  EXPECT_EQ(s.writeCount(), 0);
  s.setInt("a", 1);
  s.setInt("a", 1);
  s.setString("b", "x");
  s.getInt("a");
  s.hasKey("b");
  s.deleteKey("a");
  s.deleteAll();
  s.flush();
  // Three sets, one deleteKey and one deleteAll make 5. Setting "a" to the value it already has
  // still counts, while getInt, hasKey and flush add nothing.
  EXPECT_EQ(s.writeCount(), 5);
}

// The comparisons are exact on purpose: a store that kept floats as shortened decimals would bring
// back 1/3 slightly changed and fail, as would one that narrowed the outermost integers.
TYPED_TEST(AnyStore, ExtremeValuesComeBackExactly) {
  auto& s = *this->store;
  s.setInt("min", INT_MIN);
  s.setInt("max", INT_MAX);
  s.setFloat("tiny", 1e-38f);
  s.setFloat("third", 1.f / 3.f);
  s.setString("empty", "");
  EXPECT_EQ(s.getInt("min"), INT_MIN);
  EXPECT_EQ(s.getInt("max"), INT_MAX);
  EXPECT_EQ(s.getFloat("tiny"), 1e-38f);
  EXPECT_EQ(s.getFloat("third"), 1.f / 3.f);
  EXPECT_TRUE(s.hasKey("empty"));
  EXPECT_EQ(s.getString("empty", "dflt"), "");
}

}  // namespace
