/*
 * Checks that readTextFile replaces the caller's string with the exact bytes of a file, and leaves
 * it untouched when it answers false.
 */
#include "engine/util/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  tide_test::TempFolder dir{"tide-text"};
};

TEST_F(TextFileTest, ReadsEveryByteAsWritten) {
  // Line ends, a NUL, bytes above 127, and more than one read block's worth.
  std::string bytes = "first\r\nsecond\n";
  bytes += '\0';
  bytes += "\xff\xfe tail";
  for (int i = 0; i < 40000; ++i) bytes += static_cast<char>('a' + i % 26);
  // Old content in the string shows that a read replaces it and does not append.
  std::string out = "previous";
  ASSERT_TRUE(engine::readTextFile(dir.write("big.txt", bytes), out));
  // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not 40 KB of text.
  EXPECT_TRUE(out == bytes) << "read " << out.size() << " of " << bytes.size() << " bytes";
}

TEST_F(TextFileTest, AnEmptyFileReadsAsEmptyText) {
  std::string out = "previous";
  ASSERT_TRUE(engine::readTextFile(dir.write("empty.txt", ""), out));
  EXPECT_EQ(out, "");
}

TEST_F(TextFileTest, WhatCannotBeReadFailsAndLeavesTheTextAlone) {
  fs::create_directory(dir / "folder");
  dir.write("plain", "x");
  // Three ways to fail: nothing at the path, a directory, and a path that runs through a regular
  // file.
  for (const fs::path& p : {dir / "missing.txt", dir / "folder", dir / "plain" / "below.txt"}) {
    std::string out = "previous";
    EXPECT_FALSE(engine::readTextFile(p, out)) << p;
    EXPECT_EQ(out, "previous") << p;
  }
}

}  // namespace
