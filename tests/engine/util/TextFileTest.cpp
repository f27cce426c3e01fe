#include "engine/util/TextFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tide-text-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path write(const std::string& name, const std::string& bytes) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    return p;
  }
  fs::path dir;
};

TEST_F(TextFileTest, ReadsEveryByteAsWritten) {
  // Line ends, a NUL, bytes above 127, and more than one read block's worth.
  std::string bytes = "first\r\nsecond\n";
  bytes += '\0';
  bytes += "\xff\xfe tail";
  for (int i = 0; i < 40000; ++i) bytes += static_cast<char>('a' + i % 26);
  std::string out = "previous";
  ASSERT_TRUE(engine::readTextFile(write("big.txt", bytes), out));
  EXPECT_TRUE(out == bytes) << "read " << out.size() << " of " << bytes.size() << " bytes";
}

TEST_F(TextFileTest, AnEmptyFileReadsAsEmptyText) {
  std::string out = "previous";
  ASSERT_TRUE(engine::readTextFile(write("empty.txt", ""), out));
  EXPECT_EQ(out, "");
}

TEST_F(TextFileTest, WhatCannotBeReadFailsAndLeavesTheTextAlone) {
  fs::create_directory(dir / "folder");
  write("plain", "x");
  for (const fs::path& p : {dir / "missing.txt", dir / "folder", dir / "plain" / "below.txt"}) {
    std::string out = "previous";
    EXPECT_FALSE(engine::readTextFile(p, out)) << p;
    EXPECT_EQ(out, "previous") << p;
  }
}

}  // namespace
