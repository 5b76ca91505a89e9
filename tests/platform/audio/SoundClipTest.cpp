/*
 * Checks that sound clips get the right name and length whether they are built from samples or
 * loaded from WAV files, and that unusable files give no clip. A clip made from samples holds a
 * complete WAV image in impl().wav, and the tests write those bytes to temporary files, so the
 * loader is fed by the encoder rather than by stored fixtures. The log is shared by the whole
 * process, so it is cleared before a test looks for a message. The last test reads the generated
 * assets and is skipped when their manifest is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "AudioTestSupport.h"
#include "platform/audio/SoundClipImpl.h"
#include "platform/runtime/Log.h"

namespace {

namespace fs = std::filesystem;

fs::path TempFile(const std::string& name) { return fs::path(testing::TempDir()) / ("glintmask-audio-" + name); }

TEST(SoundClipTest, ClipsFromSamplesAndFromTheirWrittenFileMeasureTheSame) {
  // 22050 samples at 44100 Hz last 22050 / 44100 = 0.5 s, the length expected both here and after
  // the round trip through the file.
  auto clip = rt::SoundClip::FromSamples("tone", std::vector<std::int16_t>(22050, 1000), 44100);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);

  auto path = TempFile("tone.wav");
  {
    // The inner scope closes the stream before Load opens the path; without it the last bytes
    // could still sit in the stream's buffer.
    std::ofstream out(path, std::ios::binary);
    const auto& bytes = clip->impl().wav;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  auto loaded = rt::SoundClip::Load(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->name(), "glintmask-audio-tone") << "named after the file";
  EXPECT_FLOAT_EQ(loaded->length(), 0.5f);
  fs::remove(path);
}

// Loading reads the header only: the length comes from it, chunks before the samples (odd
// sizes padded) are stepped over, and the samples stay on disk until a device plays them.
TEST(SoundClipTest, LoadMeasuresFromTheHeaderAndLeavesTheSamplesUnread) {
  auto clip = rt::SoundClip::FromSamples("tone", std::vector<std::int16_t>(11025, 500), 44100);
  const auto& wav = clip->impl().wav;
  const std::string bytes(wav.begin(), wav.end());
  // A LIST chunk of odd size (5 bytes, one pad byte) between "fmt " and "data".
  std::string withList = bytes.substr(0, 36) + std::string("LIST\x05\x00\x00\x00" "abcde\x00", 14) + bytes.substr(36);
  // Both files must measure 11025 / 44100 = 0.25 s. The split at byte 36 falls right after the
  // 12-byte RIFF header and the 24-byte "fmt " chunk, so a loader that expected "data" at a fixed
  // offset would fail on list.wav.
  const std::pair<const char*, std::string> files[] = {{"plain.wav", bytes}, {"list.wav", withList}};
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    auto path = TempFile(name);
    std::ofstream(path, std::ios::binary) << content;
    auto loaded = rt::SoundClip::Load(path);
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(loaded->length(), 0.25f);
    EXPECT_TRUE(loaded->impl().wav.empty()) << "the samples are read only when a device plays the clip";
    fs::remove(path);
  }
}

TEST(SoundClipTest, MissingEmptyAndDamagedFilesGiveNoClipAndALogLine) {
  // The cut.wav text needs its explicit length of 16 because it contains zero bytes, where a plain
  // C string would end. It stops after the "fmt " tag, before that chunk's size.
  const std::map<std::string, std::string> files = {
      {"empty.wav", ""},
      {"text.wav", "this is not a sound"},
      {"cut.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    auto path = TempFile(name);
    std::ofstream(path, std::ios::binary) << bytes;
    rt::Log::Clear();
    EXPECT_FALSE(rt::SoundClip::Load(path));
    EXPECT_TRUE(rt::Log::Contains(path.string()));
    fs::remove(path);
  }
  rt::Log::Clear();
  EXPECT_FALSE(rt::SoundClip::Load(TempFile("never-written.wav")));
  EXPECT_TRUE(rt::Log::Contains("never-written.wav"));
}

// The generated sounds load, and their lengths agree with the generator's manifest.
TEST(SoundClipTest, GeneratedSoundsLoadWithTheirManifestLengths) {
  const fs::path dir = fs::path(GLINTMASK_ASSET_DIR) / "sound";
  std::ifstream in(dir / "manifest.json");
  if (!in) GTEST_SKIP() << "no generated sounds in " << dir;
  auto manifest = nlohmann::json::parse(in);
  // These two names make sure the manifest has content; with an empty one the loop below would
  // pass without loading anything.
  ASSERT_TRUE(manifest.contains("SFX_Scan_Success"));
  ASSERT_TRUE(manifest.contains("bgm_main"));
  for (auto& [name, entry] : manifest.items()) {
    SCOPED_TRACE(name);
    auto clip = rt::SoundClip::Load(dir / entry.at("file").get<std::string>());
    ASSERT_TRUE(clip);
    // A clip is named after its file without the extension, so each manifest key has to equal the
    // stem of its "file" entry.
    EXPECT_EQ(clip->name(), name);
    EXPECT_NEAR(clip->length(), entry.at("seconds").get<double>(), 1e-3);
  }
}

}  // namespace
