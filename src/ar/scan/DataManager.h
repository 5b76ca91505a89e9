#pragma once
// The id of the most recent find in the scan scene, kept in memory for the whole process.
#include <string>

class DataManager {
 public:
  static inline std::string lastTrackedId = "FLAVOR_ASIN";
  static void SetLastTrackedID(const std::string& lastTrackedID) { lastTrackedId = lastTrackedID; }
};
