// The share service hands photos to the desktop's opener, started without a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "SceneFixture.h"
#include "platform/runtime/Log.h"
#include "platform/share/ShareService.h"

namespace {

namespace fs = std::filesystem;

// Points PATH and the pictures folder at a scratch directory, so a test decides which openers
// exist and where photos land. Both variables and the launcher are process-wide and are put back
// in TearDown.
class ShareServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin);
    // Copied into strings before the variables change, because setenv may invalidate the pointer
    // that getenv returned.
    if (const char* p = std::getenv("PATH")) oldPath = p;
    if (const char* p = std::getenv("XDG_PICTURES_DIR")) oldPictures = p;
    // Replaces the whole PATH instead of extending it, so an opener installed on the machine
    // cannot be found.
    setenv("PATH", bin.c_str(), 1);
    setenv("XDG_PICTURES_DIR", (dir / "pics").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    // An empty saved value means there was nothing to restore, so the variable is removed.
    if (oldPictures.empty()) unsetenv("XDG_PICTURES_DIR");
    else setenv("XDG_PICTURES_DIR", oldPictures.c_str(), 1);
    // Drops the test's launcher, which may hold references to locals of a test that has ended.
    rt::ShareService::SetLauncher({});
    fs::remove_all(dir);
  }
  // An executable script on the test's PATH.
  void Program(const char* name, const std::string& body) {
    fs::path p = bin / name;
    // The interpreter is given by its full path, so the script starts even though PATH holds just
    // the test's folder.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    // A new file is not executable by default, and the opener search is expected to accept
    // programs.
    fs::permissions(p, fs::perms::owner_all);
  }
  rt::Texture Picture() {
    rt::Texture t;
    t.width = t.height = 4;
    // 4 x 4 pixels of 4 bytes each make 64 bytes.
    t.pixels.assign(64, 200);
    return t;
  }

  SceneFixture runtime;
  // Must be declared before bin, which is built from it during member initialisation.
  fs::path dir = fs::temp_directory_path() / ("glintmask-share-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path bin = dir / "bin";
  std::string oldPath, oldPictures;
};

TEST_F(ShareServiceTest, TheOpenerIsXdgOpenElseGioOpenElseNone) {
  EXPECT_TRUE(rt::ShareService::FindOpener().empty());
  fs::create_directories(bin / "xdg-open");  // a folder of that name is no program
  EXPECT_TRUE(rt::ShareService::FindOpener().empty());
  Program("gio", "exit 0");
  // The result is the start of an argument list: gio needs its "open" subcommand, while xdg-open
  // stands alone.
  EXPECT_EQ(rt::ShareService::FindOpener(), (std::vector<std::string>{(bin / "gio").string(), "open"}));
  // The folder has to go before a script of the same name can be written.
  fs::remove_all(bin / "xdg-open");
  Program("xdg-open", "exit 0");
  EXPECT_EQ(rt::ShareService::FindOpener(), (std::vector<std::string>{(bin / "xdg-open").string()}));
}

TEST_F(ShareServiceTest, SharingWritesThePhotoAndHandsItsPathAsOneArgument) {
  Program("xdg-open", "exit 0");
  std::vector<std::vector<std::string>> calls;
  // Takes the place of starting a process: it records the arguments, and returning true reports a
  // successful start.
  rt::ShareService::SetLauncher([&](const std::vector<std::string>& argv, std::string&) {
    calls.push_back(argv);
    return true;
  });
  int sharedEvents = 0;
  rt::ShareService::shared().AddListener([&](const rt::ShareResult&) { ++sharedEvents; });

  rt::ShareResult r = rt::ShareService::Share(Picture());
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(fs::path(r.path).parent_path(), dir / "pics" / "glintmask");
  EXPECT_TRUE(fs::is_regular_file(r.path));
  ASSERT_EQ(calls.size(), 1u);
  // The opener and the photo's path are separate elements, so the path is never joined into a
  // command line.
  EXPECT_EQ(calls[0], (std::vector<std::string>{(bin / "xdg-open").string(), r.path}));
  EXPECT_EQ(sharedEvents, 1);

  // A path that is not absolute could be read as an option of the opener.
  EXPECT_FALSE(rt::ShareService::ShareFile("-x.png").ok);
  // Still one call: the relative path was refused before the launcher was reached.
  EXPECT_EQ(calls.size(), 1u);

  // An opener that cannot start is reported, and the photo stays.
  rt::ShareService::SetLauncher([](const std::vector<std::string>&, std::string& error) {
    error = "no display";
    return false;
  });
  rt::ShareResult failed = rt::ShareService::Share(Picture());
  EXPECT_FALSE(failed.ok);
  // The launcher's own error text must reach the caller unchanged.
  EXPECT_EQ(failed.message, "no display");
  EXPECT_TRUE(fs::is_regular_file(failed.path));
  // The shared event is for successful shares, so the failed one leaves the count at 1.
  EXPECT_EQ(sharedEvents, 1);
}

TEST_F(ShareServiceTest, WithoutAnOpenerTheReasonIsLoggedAndThePhotoKept) {
  // No program was written for this test, so the search finds no opener. The result still carries
  // the photo's path although it is not ok.
  rt::ShareResult r = rt::ShareService::Share(Picture());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("xdg-open"), std::string::npos) << r.message;
  EXPECT_TRUE(fs::is_regular_file(r.path));
  EXPECT_EQ(rt::Log::Count("Share: no program to share"), 1u);
}

TEST_F(ShareServiceTest, TheRealOpenerRunsWithoutAShell) {
  // The script records its arguments; a shell would have run the ";" part of the name.
  const fs::path record = dir / "args.txt";
  // Prints a bar after each argument, so the number of bars shows how many arguments arrived.
  Program("xdg-open", "printf '%s|' \"$@\" > '" + record.string() + "'");
  const fs::path photo = dir / "a photo; touch pwned.png";
  std::ofstream(photo) << "x";
  rt::ShareResult r = rt::ShareService::ShareFile(photo.string());
  ASSERT_TRUE(r.ok) << r.message;
  std::string args;
  // Sharing does not wait for the script to finish, so its output is polled for up to 500 x 20 ms,
  // which is 10 seconds.
  for (int i = 0; i < 500 && args.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(record);
    args.assign(std::istreambuf_iterator<char>(in), {});
  }
  // One bar at the very end means that the name, with its spaces and semicolon, arrived as a
  // single argument.
  EXPECT_EQ(args, photo.string() + "|");
  // Looks beside the photo and in the working directory, where a relative touch would create the
  // file.
  EXPECT_FALSE(fs::exists(dir / "pwned.png") || fs::exists("pwned.png"));
}

TEST_F(ShareServiceTest, SavingToTheGalleryUsesAPlainAlbumNameOnly) {
  int saved = 0;
  rt::ShareService::saved().AddListener([&](const rt::ShareResult&) { ++saved; });
  rt::ShareResult plain = rt::ShareService::SaveToGallery(Picture());
  rt::ShareResult album = rt::ShareService::SaveToGallery(Picture(), "Liburan");
  rt::ShareResult escaping = rt::ShareService::SaveToGallery(Picture(), "../../etc");
  ASSERT_TRUE(plain.ok && album.ok && escaping.ok);
  EXPECT_EQ(fs::path(plain.path).parent_path(), dir / "pics" / "glintmask");
  EXPECT_EQ(fs::path(album.path).parent_path(), dir / "pics" / "glintmask" / "Liburan");
  // An album name that would lead out of the folder is ignored, and the photo is saved in the
  // plain folder. That still counts as a save, which is why three events are expected.
  EXPECT_EQ(fs::path(escaping.path).parent_path(), dir / "pics" / "glintmask");
  EXPECT_EQ(saved, 3);
}

}  // namespace
