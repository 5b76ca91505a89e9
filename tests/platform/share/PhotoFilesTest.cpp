// Where photos go and how they are named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/share/PhotoFiles.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder that lives as long as the object. The process id and test name keep parallel
// runs apart. Create it inside a running test, because the name comes from the current test's
// information, which is null elsewhere.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("glintmask-photos-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

void WriteFile(const fs::path& p, const std::string& text) {
  // An output stream does not create missing folders, so the parents are made first.
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PicturesFolder, FollowsTheEnvironmentThenTheDesktopsSettingThenHome) {
  TempDir t;
  const std::string home = (t.path / "home").string();
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    const char* userDirs;  // contents of ~/.config/user-dirs.dirs, null for no file
    std::string expected;
  };
  // The first case supplies both the variable and the file with different folders, so it proves
  // which one wins and not just that the variable works.
  const Case cases[] = {
      {"the environment wins", {{"XDG_PICTURES_DIR", "/srv/pics"}}, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/srv/pics/glintmask"},
      {"the desktop's setting, relative to home", {}, "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Gambar\"\n",
       home + "/Gambar/glintmask"},
      {"the desktop's setting, an absolute path", {}, "XDG_PICTURES_DIR=\"/media/foto\"\n", "/media/foto/glintmask"},
      {"a setting naming home itself means none", {}, "XDG_PICTURES_DIR=\"$HOME/\"\n", home + "/Pictures/glintmask"},
      {"a relative setting is not used", {}, "XDG_PICTURES_DIR=\"foto\"\n", home + "/Pictures/glintmask"},
      {"an empty variable counts as unset", {{"XDG_PICTURES_DIR", ""}}, nullptr, home + "/Pictures/glintmask"},
      {"no setting at all", {}, nullptr, home + "/Pictures/glintmask"},
  };
  for (const Case& c : cases) {
    // Removes the settings file left by the previous case. Without this, a case with no file would
    // read the old one.
    fs::remove_all(home);
    if (c.userDirs) WriteFile(fs::path(home) / ".config/user-dirs.dirs", c.userDirs);
    // The case is const, and HOME has to be added for the lookup.
    auto env = c.env;
    env["HOME"] = home;
    // Stands in for getenv: null for a missing name, but an empty string for a name set to
    // nothing, the difference one case depends on. The returned pointer refers into the map, so
    // the map must outlive the call.
    auto lookup = [&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(rt::PicturesFolder(lookup), c.expected) << c.what;
  }

  // $XDG_CONFIG_HOME moves the desktop's setting.
  WriteFile(t.path / "conf/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Foto\"\n");
  // The settings file now lies outside home, yet $HOME inside it must still expand to the home
  // folder, giving home/Foto.
  std::map<std::string, std::string> env{{"HOME", home}, {"XDG_CONFIG_HOME", (t.path / "conf").string()}};
  auto lookup = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(rt::PicturesFolder(lookup), home + "/Foto/glintmask");
}

TEST(PhotoNames, DateAndTimeNamesNeverReplaceAnEarlierPhoto) {
  TempDir t;
  // Photo names hold the local time, so the zone is fixed to make the expected 08-30-15 hold on
  // any machine.
  setenv("TZ", "UTC", 1);
  tzset();
  const auto when = std::chrono::system_clock::from_time_t(1798101015);  // 2026-12-24 08:30:15 UTC
  const fs::path folder = t.path / "pics" / "glintmask";  // made when missing

  std::string error;
  std::string first = rt::ReservePhotoPath(folder.string(), when, &error);
  ASSERT_EQ(first, (folder / "glintmask_2026-12-24_08-30-15.png").string()) << error;
  WriteFile(first, "first photo");
  std::string second = rt::ReservePhotoPath(folder.string(), when, &error);
  // Nothing was written to the second path, yet this call must give _3. Reserving a name therefore
  // has to claim it at once, without waiting for the photo.
  std::string third = rt::ReservePhotoPath(folder.string(), when, &error);
  EXPECT_EQ(second, (folder / "glintmask_2026-12-24_08-30-15_2.png").string());
  EXPECT_EQ(third, (folder / "glintmask_2026-12-24_08-30-15_3.png").string());
  EXPECT_EQ(Read(first), "first photo") << "reserving a name leaves the earlier photo alone";
  // One second later the time alone is unique, so the name carries no number.
  EXPECT_EQ(rt::ReservePhotoPath(folder.string(), when + std::chrono::seconds(1), &error),
            (folder / "glintmask_2026-12-24_08-30-16.png").string());

  // A photo written twice in one second makes two files with both pictures.
  rt::Texture red;
  red.width = red.height = 2;
  // 2 x 2 pixels of 4 bytes each make 16 bytes.
  red.pixels.assign(16, 0);
  // Sets bytes 0 and 3 of each pixel, red and alpha, which gives opaque red.
  for (int i = 0; i < 4; ++i) red.pixels[std::size_t(i) * 4] = red.pixels[std::size_t(i) * 4 + 3] = 255;
  const auto later = when + std::chrono::minutes(1);
  std::string a = rt::WritePhoto(red, folder.string(), later, &error);
  std::string b = rt::WritePhoto(red, folder.string(), later, &error);
  ASSERT_FALSE(a.empty()) << error;
  ASSERT_FALSE(b.empty()) << error;
  EXPECT_NE(a, b);
  // A PNG file begins with one non-text byte followed by the letters PNG, so the check starts at
  // index 1.
  EXPECT_EQ(Read(a).substr(1, 3), "PNG");
  EXPECT_EQ(Read(a), Read(b));

  // A folder that cannot be made is a reason, not a crash.
  WriteFile(t.path / "file", "x");
  // The parent "file" is a regular file, so no folder can be created beneath it.
  EXPECT_TRUE(rt::ReservePhotoPath((t.path / "file" / "sub").string(), when, &error).empty());
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
  rt::Texture broken;
  // Has a width but no pixel data, so there is no picture to encode and the returned path is
  // empty.
  broken.width = 4;
  EXPECT_TRUE(rt::WritePhoto(broken, folder.string(), later, &error).empty());
}

}  // namespace
