/*
 * Pins how PointControl::ToKMB shortens numbers and how NumberCulture picks the decimal separator.
 * One table is formatted in a point culture and a comma culture, so digits and suffix must agree
 * and the separator alone may differ. The environment tests change process-wide variables and the
 * current culture, which their fixture saves and restores.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/economy/NumberCulture.h"
#include "game/economy/PointControl.h"

namespace {

struct Case {
  float value;
  const char* invariant;
  const char* comma;
};

TEST(ToKMB, WritesSuffixesWithOneDecimalInTheInvariantAndACommaCulture) {
  const NumberCulture invariant = NumberCulture::Invariant();
  const NumberCulture german = NumberCulture::FromLocaleName("de_DE.UTF-8");
  // The suffix is chosen by magnitude before rounding: 999960 / 1000 = 999.96 rounds to 1000.0 and
  // stays at K. A zero decimal is dropped, and -0.4 rounds to 0 without a minus sign.
  const Case cases[] = {
      {0, "0", "0"},
      {999, "999", "999"},
      {999.4f, "999", "999"},
      {999.6f, "1000", "1000"},  // compared before rounding: no suffix
      {1000, "1K", "1K"},
      {1250, "1.3K", "1,3K"},  // half away from zero
      {1500, "1.5K", "1,5K"},
      {-1500, "-1.5K", "-1,5K"},
      {-999, "-999", "-999"},
      {999960, "1000K", "1000K"},
      {1000000, "1M", "1M"},
      {2345678, "2.3M", "2,3M"},
      {1000000000, "1B", "1B"},
      {2.5e12f, "2500B", "2500B"},  // nothing above B
      {-0.4f, "0", "0"},
      {0.5f, "1", "1"},
      {-2.5f, "-3", "-3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointControl::ToKMB(c.value, invariant), c.invariant) << "value " << c.value;
    EXPECT_EQ(PointControl::ToKMB(c.value, german), c.comma) << "value " << c.value;
  }
}

TEST(ToKMB, RoundsTheDigitsAFloatCarriesNotItsBinaryTail) {
  // 2050 / 1000 is 2.04999995 in single precision; seven significant digits read 2.050000.
  EXPECT_EQ(PointControl::ToKMB(2050, NumberCulture::Invariant()), "2.1K");
  EXPECT_EQ(PointControl::ToKMB(1050, NumberCulture::Invariant()), "1.1K");
}

TEST(NumberCulture, ComesFromThePosixLocaleNames) {
  struct Locale {
    const char* name;
    const char* separator;
  };
  // The region decides, not the language: de_DE takes a comma and de_CH a point, as do es_ES and
  // es_MX. An encoding or a modifier such as @euro may follow the name.
  const Locale locales[] = {{"C", "."},           {"POSIX", "."},       {"", "."},
                            {"en_US.UTF-8", "."}, {"de_DE.UTF-8", ","}, {"fr_FR@euro", ","},
                            {"pt_BR", ","},       {"de_CH.UTF-8", "."}, {"es_MX", "."},
                            {"es_ES", ","},       {"en_ZA.UTF-8", ","}, {"ja_JP.UTF-8", "."}};
  for (const Locale& l : locales)
    EXPECT_EQ(NumberCulture::FromLocaleName(l.name).decimalSeparator, l.separator) << l.name;
}

class EnvironmentCulture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
      const char* s = std::getenv(v);
      // The value is copied because later environment changes may invalidate the pointer from
      // getenv. An empty optional marks a variable that was unset, as opposed to set but empty.
      saved_.push_back({v, s ? std::optional<std::string>(s) : std::nullopt});
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    // Comes after the loop, since it reads the variables just restored.
    NumberCulture::SetCurrent(NumberCulture::FromEnvironment());
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(EnvironmentCulture, FollowsLcAllThenLcNumericThenLang) {
  EXPECT_EQ(NumberCulture::FromEnvironment().decimalSeparator, ".");
  // Lower-ranking variables stay set while a higher one is added, and the separator flips at each
  // step, which shows that the newcomer won.
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(NumberCulture::FromEnvironment().decimalSeparator, ",");
  setenv("LC_NUMERIC", "en_GB.UTF-8", 1);
  EXPECT_EQ(NumberCulture::FromEnvironment().decimalSeparator, ".");
  setenv("LC_ALL", "it_IT.UTF-8", 1);
  EXPECT_EQ(NumberCulture::FromEnvironment().decimalSeparator, ",");
  NumberCulture::SetCurrent(NumberCulture::FromEnvironment());
  // Without a culture argument ToKMB uses the current one, so SetCurrent has to come first.
  EXPECT_EQ(PointControl::ToKMB(1500), "1,5K");
}

}  // namespace
