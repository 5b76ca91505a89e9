#pragma once
// The image-target database: a folder with card pictures and "targets.json":
//   {"targets": [{"name": "POSTER_1", "file": "POSTER_1.png", "width": 0.063}, ...]}
// "width" is the printed width; poses come out in its units. Features of every target are
// extracted once, at loading.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/CameraFrame.h"
#include "platform/imagetarget/ImageTargetTypes.h"

namespace rt {

struct TargetDatabaseData;  // features and matcher index (OpenCV inside)

class TargetDatabase {
 public:
  TargetDatabase();
  ~TargetDatabase();
  TargetDatabase(TargetDatabase&&) noexcept;
  TargetDatabase& operator=(TargetDatabase&&) noexcept;

  // Loads a database folder. Entries whose picture is missing, unreadable or too plain to
  // carry features are skipped with a warning in the log (and in warnings); answers
  // nothing when the list itself is missing or malformed or no entry is usable.
  static std::optional<TargetDatabase> Load(const std::filesystem::path& dir, std::string* error = nullptr,
                                            std::vector<std::string>* warnings = nullptr);

  // Adds a target from a BGR picture; false (and a reason) when the picture is unusable or
  // the name is taken.
  bool Add(const std::string& name, const CameraFrame& picture, double printedWidth, std::string* error = nullptr);

  const std::vector<TargetInfo>& Targets() const { return targets_; }
  std::size_t Size() const { return targets_.size(); }
  const TargetInfo* Find(const std::string& name) const;

  // Internal feature data for the tracker.
  const TargetDatabaseData& Data() const { return *data_; }

 private:
  std::vector<TargetInfo> targets_;
  std::unique_ptr<TargetDatabaseData> data_;
  bool rebuildIndex_ = true;
};

}  // namespace rt
