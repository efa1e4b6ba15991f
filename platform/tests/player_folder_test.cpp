/*
 * Checks how the folder for a player's own files is chosen from three environment variables,
 * created, reported when unusable and used for opening files. The fixture saves those variables
 * and restores them afterwards, so a test may set or unset them freely. Each test points them
 * below a randomly named directory, which is removed at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/player_folder.h"

namespace fs = std::filesystem;

namespace {

class PlayerFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the name is made here. Tests that need the directory create it themselves, and the
    // others show that PlayerFolder does.
    root_ =
        fs::temp_directory_path() / ("vendaria_player_" + std::to_string(std::random_device{}()));
    for (const char* v : {"VENDARIA_PLAYER_DIR", "XDG_DATA_HOME", "HOME"}) {
      const char* old = std::getenv(v);
      // The optional keeps a variable that was unset apart from one set to an empty string.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    fs::remove_all(root_);
  }
  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PlayerFolderTest, TheSettingWinsThenXdgThenHomeAndTheFolderIsMade) {
  // All three are set at first, then removed from the strongest down, so each step shows the next
  // in line taking over.
  setenv("HOME", (root_ / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
  setenv("VENDARIA_PLAYER_DIR", (root_ / "own").c_str(), 1);
  EXPECT_EQ(platform::PlayerFolder(), (root_ / "own").string());
  EXPECT_TRUE(fs::is_directory(root_ / "own"));
  unsetenv("VENDARIA_PLAYER_DIR");
  // The setting names the folder itself, while the XDG and HOME locations get a "vendaria" folder
  // below them.
  EXPECT_EQ(platform::PlayerFolder(), (root_ / "xdg" / "vendaria").string());
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(platform::PlayerFolder(), (root_ / "home" / ".local/share/vendaria").string());
}

TEST_F(PlayerFolderTest, ARelativeXdgIsIgnoredAndAFolderThatCannotBeUsedSaysWhy) {
  setenv("HOME", (root_ / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", "relative/data", 1);
  unsetenv("VENDARIA_PLAYER_DIR");
  EXPECT_EQ(platform::PlayerFolder(), (root_ / "home" / ".local/share/vendaria").string());
  EXPECT_EQ(platform::PlayerFolderProblem(), "");
  // The ignored relative value must not have created a folder in the working directory either.
  EXPECT_FALSE(fs::exists("relative"));

  // With a relative XDG value and no HOME, nothing is left to choose from.
  unsetenv("HOME");
  EXPECT_EQ(platform::PlayerFolder(), "");
  EXPECT_NE(platform::PlayerFolderProblem().find("HOME is set"), std::string::npos);

  fs::create_directories(root_);
  const fs::path file = root_ / "a-file";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // A regular file stands where the folder should be. The reason must name it, and the file must
  // survive the attempt.
  setenv("VENDARIA_PLAYER_DIR", file.c_str(), 1);
  EXPECT_EQ(platform::PlayerFolder(), "");
  const std::string why = platform::PlayerFolderProblem();
  EXPECT_NE(why.find(file.string()), std::string::npos) << why;
  platform::File f;
  EXPECT_FALSE(f.OpenPlayerFile("prefs.ini", platform::FileMode::kWrite));
  EXPECT_TRUE(fs::is_regular_file(file));
}

// A relative setting is taken from the working folder at start, said so,
// and stays there when the working folder changes later.
TEST_F(PlayerFolderTest, ARelativeSettingIsAnchoredAtStartAndSaidSo) {
  // The directory has to exist before it can become the working folder.
  fs::create_directories(root_);
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  setenv("VENDARIA_PLAYER_DIR", "keep/own", 1);
  const std::string note = platform::AnchorPlayerFolderSetting();
  // Moved back before the checks, so that a path still relative would now resolve elsewhere.
  fs::current_path(before);
  const std::string anchored = (root_ / "keep" / "own").string();
  EXPECT_EQ(std::string(std::getenv("VENDARIA_PLAYER_DIR")), anchored);
  EXPECT_NE(note.find("VENDARIA_PLAYER_DIR=keep/own is relative"), std::string::npos) << note;
  EXPECT_NE(note.find(anchored), std::string::npos) << note;
  EXPECT_EQ(platform::PlayerFolder(), anchored);
  EXPECT_TRUE(fs::is_directory(anchored));
  // An absolute one, and none, stay as they are without a word.
  EXPECT_EQ(platform::AnchorPlayerFolderSetting(), "");
  EXPECT_EQ(std::string(std::getenv("VENDARIA_PLAYER_DIR")), anchored);
  unsetenv("VENDARIA_PLAYER_DIR");
  EXPECT_EQ(platform::AnchorPlayerFolderSetting(), "");
  EXPECT_EQ(std::getenv("VENDARIA_PLAYER_DIR"), nullptr);
}

TEST_F(PlayerFolderTest, OnlyPlainFileNamesOpenAndTheyStayInTheFolder) {
  setenv("VENDARIA_PLAYER_DIR", root_.c_str(), 1);
  platform::File f;
  ASSERT_TRUE(f.OpenPlayerFile("temp.sav", platform::FileMode::kWrite));
  EXPECT_EQ(f.Write("ab", 2), 2u);
  EXPECT_TRUE(f.Close());
  EXPECT_TRUE(fs::exists(root_ / "temp.sav"));
  EXPECT_TRUE(platform::PlayerFileExists("temp.sav"));
  // Separators of either kind, a colon and a leading dot are all refused, as is an empty name.
  for (const char* bad : {"", "..", "../x.sav", "a/b", "a\\b", ".hidden", "c:x"})
    EXPECT_FALSE(f.OpenPlayerFile(bad, platform::FileMode::kWrite)) << bad;
}

}  // namespace
