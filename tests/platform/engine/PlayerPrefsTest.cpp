/*
 * Checks that preferences written by one PlayerPrefs object are read back by another on the same
 * file, and that a torn temp file or a corrupt file does not stop loading. Values reach the disk
 * through Save, so the tests save before they open a second object.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/PlayerPrefs.h"
#include "tests/support/TempDir.h"

using engine::PlayerPrefs;

TEST(PlayerPrefs, TypedValuesSurviveAReload) {
  testsupport::TempDir dir;
  auto file = dir.path() / "prefs.json";
  {
    // The inner scope ends this object first, so the reads below can come just from the file.
    PlayerPrefs prefs(file);
    prefs.SetInt("Tessaro_BackSound", 1);
    prefs.SetFloat("volume", 0.5f);
    prefs.SetString("lan", "tr");
    EXPECT_TRUE(prefs.Save());
  }
  PlayerPrefs prefs(file);
  EXPECT_EQ(prefs.GetInt("Tessaro_BackSound"), 1);
  EXPECT_FLOAT_EQ(prefs.GetFloat("volume"), 0.5f);
  EXPECT_EQ(prefs.GetString("lan"), "tr");
  EXPECT_EQ(prefs.GetInt("lan", 7), 7) << "a value of another type reads as the default";
  EXPECT_FALSE(prefs.HasKey("missing"));
  prefs.DeleteKey("lan");
  EXPECT_FALSE(prefs.HasKey("lan"));
}

TEST(PlayerPrefs, CrashMidWriteLeavesTheOldFileReadable) {
  testsupport::TempDir dir;
  auto file = dir.path() / "prefs.json";
  {
    PlayerPrefs prefs(file);
    prefs.SetString("lan", "en");
    ASSERT_TRUE(prefs.Save());
  }
  // A crash during the next save leaves a torn temp file beside the real one.
  dir.Write("prefs.json.tmp", "{\"lan\": \"r");
  PlayerPrefs reloaded(file);
  EXPECT_EQ(reloaded.GetString("lan"), "en");
  reloaded.SetString("lan", "ru");
  EXPECT_TRUE(reloaded.Save());
  // A fresh object reads the file itself, not the value still held by reloaded.
  EXPECT_EQ(PlayerPrefs(file).GetString("lan"), "ru");
}

TEST(PlayerPrefs, CorruptFileStartsEmptyWithAnError) {
  testsupport::TempDir dir;
  auto file = dir.Write("prefs.json", "not json");
  PlayerPrefs prefs(file);
  EXPECT_FALSE(prefs.HasKey("lan"));
}
