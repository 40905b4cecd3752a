/*
 * Tests the on-disk cache of a font face's parts: a coverage table and byte prefixes.
 * KeepFaceParts writes the parts under a FacePartsKey. ReadFaceParts returns them only when the
 * file is whole and the key matches the same font file, face index, alignment and modification
 * time. FacePartsPath places the cache under the user's XDG cache folder. Each test runs in a
 * fresh temporary folder that holds a placeholder font file.
 */
#include "fonts/face_parts_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quillora {
namespace {

namespace fs = std::filesystem;

// SetUp creates a unique folder with mkdtemp, writes a font file whose content is not checked, and
// fills the sample parts. TearDown removes the folder and every cache written in it.
class FacePartsCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "face_parts.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    font_ = (dir_ / "face.otf").string();
    std::ofstream(font_) << "not really a font";
    parts_.coverage = {{U' ', 3}, {U'一', 7}, {U'大', 9}};
    // Prefix lengths of 8 and 16 are whole multiples of the alignment 8 the keys use; a length
    // that is not a multiple is refused on reading.
    parts_.prefixes = {std::string(8, 'a'), std::string(16, 'b')};
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Bytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  std::string font_;
  FaceParts parts_;
};

TEST_F(FacePartsCacheTest, KeptPartsReadBackForTheSameFileOnly) {
  const auto key = FacePartsKey::Of(font_, 0, 8);
  ASSERT_TRUE(key);
  const std::string path = (dir_ / "cache" / "faces" / "one").string();
  // The parent folders cache/faces do not exist yet, so a true result shows that KeepFaceParts
  // creates them.
  ASSERT_TRUE(KeepFaceParts(path, *key, parts_));
  const auto read = ReadFaceParts(path, *key);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->coverage, parts_.coverage);
  EXPECT_EQ(read->prefixes, parts_.prefixes);

  // Another face of the file, another alignment, the file rewritten or gone.
  EXPECT_FALSE(ReadFaceParts(path, *FacePartsKey::Of(font_, 1, 8)));
  EXPECT_FALSE(ReadFaceParts(path, *FacePartsKey::Of(font_, 0, 4)));
  // Leaves the access time alone and sets the modification time to 12345 seconds, so a key built
  // afterwards no longer matches the stored one.
  const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, font_.c_str(), times, 0), 0);
  EXPECT_FALSE(ReadFaceParts(path, *FacePartsKey::Of(font_, 0, 8)));
  fs::remove(font_);
  EXPECT_FALSE(FacePartsKey::Of(font_, 0, 8));
}

TEST_F(FacePartsCacheTest, AFileNotWholeOrNotOursIsNotTaken) {
  const auto key = FacePartsKey::Of(font_, 0, 8);
  ASSERT_TRUE(key);
  const std::string path = (dir_ / "parts").string();
  ASSERT_TRUE(KeepFaceParts(path, *key, parts_));
  const std::string whole = Bytes(path);
  const std::string damaged = (dir_ / "damaged").string();
  // Every truncated length, from empty to one byte short, must be refused, and so must the whole
  // file with one byte added after it.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << whole.substr(0, size);
    EXPECT_FALSE(ReadFaceParts(damaged, *key)) << size;
  }
  std::ofstream(damaged, std::ios::binary | std::ios::trunc) << whole << 'x';
  EXPECT_FALSE(ReadFaceParts(damaged, *key));
  // A prefix that is no whole number of alignments.
  FaceParts odd = parts_;
  odd.prefixes[1] += "c";
  ASSERT_TRUE(KeepFaceParts(damaged, *key, odd));
  EXPECT_FALSE(ReadFaceParts(damaged, *key));
  EXPECT_FALSE(ReadFaceParts((dir_ / "missing").string(), *key));
  EXPECT_FALSE(ReadFaceParts(dir_.string(), *key));
}

TEST_F(FacePartsCacheTest, TheCacheLiesUnderTheUsersCacheFolder) {
  const auto key = FacePartsKey::Of(font_, 0, 8);
  ASSERT_TRUE(key);
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const std::string savedCache = cache ? cache : "";

  setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
  const std::string path = FacePartsPath(*key);
  EXPECT_TRUE(path.starts_with("/somewhere/cache/quillora/faces/")) << path;
  EXPECT_NE(FacePartsPath(*FacePartsKey::Of(font_, 1, 8)), path);
  // A relative one is not a place, as the base directory rules say.
  setenv("XDG_CACHE_HOME", "relative", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_TRUE(FacePartsPath(*key).starts_with("/home/someone/.cache/quillora/faces/"));
  unsetenv("XDG_CACHE_HOME");
  unsetenv("HOME");
  // With neither variable set there is no cache folder, and the path is empty.
  EXPECT_EQ(FacePartsPath(*key), "");

  // Only variables that were set before are restored; ones that were unset stay unset after the
  // unsetenv calls.
  if (home) setenv("HOME", savedHome.c_str(), 1);
  if (cache) setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
}

// A folder that cannot be written keeps nothing and says so.
TEST_F(FacePartsCacheTest, AFolderThatCannotBeWrittenKeepsNothing) {
  const auto key = FacePartsKey::Of(font_, 0, 8);
  ASSERT_TRUE(key);
  std::ofstream((dir_ / "file").string()) << "x";
  // Asking for a folder inside a regular file makes the folder impossible to create, so
  // KeepFaceParts returns false.
  EXPECT_FALSE(KeepFaceParts((dir_ / "file" / "parts").string(), *key, parts_));
}

}  // namespace
}  // namespace quillora
