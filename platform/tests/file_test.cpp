/*
 * Exercises file access by DOS-style names inside a data folder: resolving, reading and writing,
 * renaming, temporary files and wildcard searches. Each fixture test gets its own scratch
 * directory, set as the data folder before the test and dropped after it. Files are planted and
 * inspected with the standard library under their exact names, so the platform calls are checked
 * against the disk and not against each other. The wildcard table needs no folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file.h"
#include "platform/path.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// A scratch data folder for one test, restored to the default afterwards.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeScratchDir("file");
    platform::SetDataFolder(root_.string());
  }
  void TearDown() override {
    // The data folder is switched away first, so that it does not point at a directory that has
    // been removed.
    platform::SetDataFolder("");
    fs::remove_all(root_);
  }
  void Put(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  // A missing file also reads as an empty string, so absence has to be tested separately.
  std::string Get(const std::string& rel) {
    std::ifstream in(root_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root_;
};

TEST_F(DataFolderTest, ResolvesDosNamesCaseInsensitively) {
  Put("Music/MainMus.wav", "riff");
  Put("TESTMAP5.QMP", "map");
  std::string path;
  ASSERT_TRUE(platform::ResolvePath("music\\mainmus.wav", &path));
  EXPECT_EQ(path, (root_ / "Music/MainMus.wav").string());
  ASSERT_TRUE(platform::ResolvePath("testmap5.qmp", &path));
  EXPECT_EQ(path, (root_ / "TESTMAP5.QMP").string());
  // A missing file keeps the case it was written with, below the found folder.
  ASSERT_TRUE(platform::ResolvePath("MUSIC\\New.Wav", &path));
  EXPECT_EQ(path, (root_ / "Music/New.Wav").string());
  // Folder "a" does not exist, yet "a\.." cancels out; the "." and the doubled backslash drop out
  // as well.
  ASSERT_TRUE(platform::ResolvePath("a\\..\\.\\music\\\\mainmus.wav", &path));
  EXPECT_EQ(path, (root_ / "Music/MainMus.wav").string());

  platform::File f;
  ASSERT_TRUE(f.Open("MUSIC\\MAINMUS.WAV", platform::FileMode::kRead));
  char buf[8] = {};
  // Asking for 8 bytes returns the 4 there are. The zeroed buffer then ends the string made from
  // it.
  EXPECT_EQ(f.Read(buf, sizeof buf), 4u);
  EXPECT_EQ(std::string(buf), "riff");
}

// Refuses empty names, rooted names, names with a colon and names that climb above the folder.
// Climbing is judged by the whole path: "a\..\..\x" goes one level down and two up, so it ends
// outside.
TEST_F(DataFolderTest, RefusesNamesOutsideTheDataFolder) {
  Put("inside.txt", "x");
  for (const char* name : {"", "\\etc\\passwd", "/etc/passwd", "C:\\x", "c:x", "..\\x",
                           "a\\..\\..\\x", "music\\..\\..\\inside.txt", "a:b"}) {
    // A refused name must leave the output string as it was.
    std::string path = "unchanged";
    EXPECT_FALSE(platform::ResolvePath(name, &path)) << name;
    EXPECT_EQ(path, "unchanged");
    platform::File f;
    EXPECT_FALSE(f.Open(name, platform::FileMode::kWrite)) << name;
  }
  // The explicit length of 11 keeps the NUL inside the name; taken as a C string it would end
  // after "in".
  EXPECT_FALSE(platform::ResolvePath(std::string_view("in\0side.txt", 11), nullptr));
}

TEST_F(DataFolderTest, ReadWriteSeekTellLength) {
  platform::File f;
  ASSERT_TRUE(f.Open("data.bin", platform::FileMode::kWrite));
  EXPECT_EQ(f.Write("hello world", 11), 11u);
  EXPECT_EQ(f.Tell(), 11);
  EXPECT_EQ(f.Length(), 11);
  ASSERT_TRUE(f.Close());
  // Closing a file that is already closed reports failure.
  EXPECT_FALSE(f.Close());

  // Read-write mode opens the existing file without emptying it, as the read below needs its text.
  ASSERT_TRUE(f.Open("DATA.BIN", platform::FileMode::kReadWrite));
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 5), 5u);
  // A write straight after a read must land at the position reached.
  EXPECT_EQ(f.Write("_", 1), 1u);
  // The "_" replaced the space at offset 5, so this read, with no seek between, continues at
  // offset 6.
  EXPECT_EQ(f.Read(buf, 5), 5u);
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_EQ(f.Read(buf, 5), 0u);
  // Five back from the end of 11 bytes is offset 6.
  EXPECT_TRUE(f.Seek(-5, platform::SeekFrom::kEnd));
  EXPECT_EQ(f.Tell(), 6);
  EXPECT_FALSE(f.Seek(-1, platform::SeekFrom::kStart));
  EXPECT_EQ(f.Length(), 11);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(Get("data.bin"), "hello_world");

  ASSERT_TRUE(f.Open("data.bin", platform::FileMode::kAppend));
  // The seek succeeds, but in append mode the write still lands at the end of the file.
  EXPECT_TRUE(f.Seek(0));
  f.Write("!", 1);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(Get("data.bin"), "hello_world!");

  // Closed or missing files fail with the stated values.
  EXPECT_FALSE(f.Open("missing.bin", platform::FileMode::kRead));
  EXPECT_FALSE(f.Open("missing.bin", platform::FileMode::kReadWrite));
  EXPECT_EQ(f.Read(buf, 1), 0u);
  EXPECT_EQ(f.Write("x", 1), 0u);
  EXPECT_EQ(f.Tell(), -1);
  EXPECT_EQ(f.Length(), -1);
  EXPECT_FALSE(f.Seek(0));
  EXPECT_FALSE(platform::FileExists("missing.bin"));
  EXPECT_TRUE(platform::FileExists("Data.Bin"));
}

TEST_F(DataFolderTest, RemoveRenameAndTempFiles) {
  Put("sub/old.txt", "old");
  Put("sub/target.txt", "target");
  // Renaming onto an existing file replaces it.
  EXPECT_TRUE(platform::RenameFile("SUB\\OLD.TXT", "sub\\target.txt"));
  EXPECT_EQ(Get("sub/target.txt"), "old");
  EXPECT_FALSE(fs::exists(root_ / "sub/old.txt"));
  EXPECT_FALSE(platform::RenameFile("sub\\old.txt", "sub\\x.txt"));
  EXPECT_TRUE(platform::RemoveFile("Sub\\Target.txt"));
  EXPECT_FALSE(platform::RemoveFile("sub\\target.txt"));
  // "sub" exists but is a folder, which RemoveFile does not take.
  EXPECT_FALSE(platform::RemoveFile("sub"));

  platform::File tmp;
  std::string name;
  ASSERT_TRUE(platform::CreateTempFile("SUB", &tmp, &name));
  // The returned name keeps the folder as the caller spelled it, with a backslash added.
  EXPECT_EQ(platform::FolderPart(name), "SUB\\");
  EXPECT_EQ(tmp.Write("abc", 3), 3u);
  EXPECT_TRUE(tmp.Close());
  platform::File again;
  std::string second;
  // A folder given with its trailing backslash works too. The first temporary file is still on
  // disk, so a different name must be chosen.
  ASSERT_TRUE(platform::CreateTempFile("sub\\", &again, &second));
  EXPECT_NE(platform::NamePart(second), platform::NamePart(name));
  ASSERT_TRUE(platform::FileExists(name));
  EXPECT_EQ(Get("sub/" + std::string(platform::NamePart(name))), "abc");

  EXPECT_FALSE(platform::CreateTempFile("nowhere", &tmp, &name));
  EXPECT_FALSE(platform::CreateTempFile("..", &tmp, &name));
  // Creates the missing parent "a" as well.
  EXPECT_TRUE(platform::MakeFolder("a\\b"));
  EXPECT_TRUE(fs::is_directory(root_ / "a/b"));
  EXPECT_FALSE(platform::CurrentFolder().empty());
}

// The less obvious rules: "*.*" also matches names without a dot, while "*." matches only those. A
// "?" stands for one character, or for none at the end of the name or just before its dot, so
// "a?.txt" takes "a.txt" and "ab.txt" but not "abc.txt".
TEST(Wildcard, FollowsTheSearchRules) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"readme", "*.*", true},
      {"a.b.c", "*.*", true},
      {"map.QMP", "*.qmp", true},
      {"map.qmr", "*.qmp", false},
      {"README", "readme.*", true},
      {"readme.txt", "readme.*", true},
      {"readme", "*.", true},
      {"read.me", "*.", false},
      {"a.txt", "a?.txt", true},
      {"ab.txt", "a?.txt", true},
      {"abc.txt", "a?.txt", false},
      {"a", "a??", true},
      {"x", "?", true},
      {"xy", "?", false},
      {"sg1.sav", "sg?.sav", true},
      {"sg12.sav", "sg?.sav", false},
      {"music.wav", "m*c.wav", true},
      {"anything", "*", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MatchesWildcard(c.name, c.pattern), c.match)
        << c.name << " against " << c.pattern;
  }
}

TEST_F(DataFolderTest, FindFilesIsSortedAndSkipsDotEntries) {
  Put("b.QMP", "22");
  Put("A.qmp", "1");
  Put("c.qmr", "");
  Put("Maps/x.qmp", "333");
  fs::create_directories(root_ / "dir.qmp");
  auto all = platform::FindFiles("*.*");
  std::vector<std::string> names;
  for (const auto& f : all) names.push_back(f.name);
  // The order ignores case and mixes folders with files; by byte value "Maps" would come before
  // "b.QMP".
  EXPECT_EQ(names, (std::vector<std::string>{"A.qmp", "b.QMP", "c.qmr", "dir.qmp", "Maps"}));

  auto qmp = platform::FindFiles("*.qmp");
  // A.qmp, b.QMP and the folder dir.qmp match. Maps/x.qmp does not appear because subfolders are
  // not searched.
  ASSERT_EQ(qmp.size(), 3u);
  EXPECT_EQ(qmp[0].size, 1u);
  EXPECT_EQ(qmp[1].size, 2u);
  EXPECT_TRUE(qmp[2].is_folder);

  auto sub = platform::FindFiles("maps\\*.QMP");
  ASSERT_EQ(sub.size(), 1u);
  // Names come back without the folder that was searched.
  EXPECT_EQ(sub[0].name, "x.qmp");
  EXPECT_EQ(sub[0].size, 3u);
  // A folder that is missing or outside the data folder yields an empty list.
  EXPECT_TRUE(platform::FindFiles("nowhere\\*.*").empty());
  EXPECT_TRUE(platform::FindFiles("..\\*.*").empty());
}

}  // namespace
