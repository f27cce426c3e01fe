#include "engine/physics/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Signal;

TEST(Signal, HandlersRunInOrderAndRemovedOnesNoMore) {
  Signal<int> s;
  std::vector<int> heard;        // 10 + value from the first handler, 20 + value from the second
  EXPECT_EQ(s.add(nullptr), 0);  // nothing to call: not added
  const int a = s.add([&](int v) { heard.push_back(10 + v); });
  const int b = s.add([&](int v) { heard.push_back(20 + v); });
  EXPECT_EQ(a, 1);
  s(1);
  s.remove(a);
  s.remove(a);   // twice: ignored
  s.remove(99);  // unknown: ignored
  s(2);
  EXPECT_EQ(heard, (std::vector<int>{11, 21, 22}));
  s.remove(b);
  EXPECT_TRUE(s.empty());
}

TEST(Signal, HandlersChangingTheListWhileItFiresSeeTheirChangesAtTheNextFiring) {
  Signal<> s;
  std::vector<std::string> heard;
  int second = 0, added = 0;
  s.add([&] {
    heard.push_back("first");
    s.remove(second);  // later in this firing: skipped already
    // Enough new handlers to move the list while the first one runs.
    for (int i = 0; i < 64; ++i) added = s.add([&] { heard.push_back("new"); });
  });
  second = s.add([&] { heard.push_back("second"); });
  s();
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
  heard.clear();
  s.remove(added);
  s();
  EXPECT_EQ(heard.size(), 1u + 63u);  // the first, then every new one but the removed one
  EXPECT_EQ(heard.front(), "first");

  Signal<> t;
  int runs = 0;
  t.add([&] {
    ++runs;
    t.clear();  // itself and every other, during the firing
  });
  t.add([&] { ++runs; });
  t();
  t();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(t.empty());
}
