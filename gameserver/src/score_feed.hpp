// The scores that other server processes commit to a shared database, as a stream this process
// reads to keep its boards current: a push of every committed batch while connected, and a
// catch-up that names exactly what was committed since a point of its own, so that a process that
// starts late or loses the database for a while misses nothing.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "storage.hpp"

namespace glintmask::server {

class ScoreFeed {
 public:
  virtual ~ScoreFeed() = default;

  // (Re)connects and, with `listen`, starts listening for committed scores (a feed that only
  // catches up does not listen: pushes nobody reads would pile up); throws StorageError.
  virtual void Connect(bool listen = true) = 0;
  // Hands `fn` every score committed and not yet visible at the mark `since` (an empty mark:
  // every stored score), and returns the mark of now. Scores may come twice (here and pushed);
  // the boards take a score again without change. Throws StorageError when the connection fails.
  virtual std::string CatchUp(const std::string& since, const std::function<void(const ScoreRow&)>& fn) = 0;
  // Waits up to `timeout` for pushed batches and hands each to `fn` with the (system clock) time
  // its sender was about to commit it (this process's own commits are left out: they are on its
  // boards already). Throws StorageError when the connection is lost.
  using Batch = std::function<void(std::vector<ScoreRow>&&, TimeUs sent_at)>;
  virtual void Wait(std::chrono::milliseconds timeout, const Batch& fn) = 0;
};

}  // namespace glintmask::server
