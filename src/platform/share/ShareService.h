#pragma once
// The share service of the desktop: a photo is written to the Pictures folder and handed to
// the desktop's file opener (xdg-open, which goes through the desktop portal where there is
// one, else "gio open"), started directly with the file as its one argument, never through
// a shell. Where no opener exists the result says so, for the log and the screen.
#include <functional>
#include <string>
#include <vector>

#include "platform/image/Texture.h"
#include "platform/runtime/Notification.h"
#include "platform/share/PhotoFiles.h"

namespace rt {

struct ShareResult {
  bool ok = false;
  std::string path;     // the photo's file, when one was written
  std::string message;  // why it failed; empty on success
};

class ShareService {
 public:
  // Starts `argv` (argv[0] a full path) without a shell and without waiting for it; false
  // with the reason in `error` when it cannot be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

  // Replaces how programs are started (tests record the call); empty: started for real.
  static void SetLauncher(Launcher launcher);
  // The opener's command line before the file's path: the full path of xdg-open, else of
  // gio followed by "open", as found on $PATH; empty when neither is there.
  static std::vector<std::string> FindOpener(const EnvLookup& env = SystemEnv);

  // Writes `picture` as a new photo in the Pictures folder and hands it to the opener.
  static ShareResult Share(const Texture& picture);
  // Hands an existing file (an absolute path) to the opener.
  static ShareResult ShareFile(const std::string& path);
  // Writes `picture` as a new photo in the Pictures folder, in the folder `album` inside it
  // when given (a plain name; one with a path separator or "." / ".." is not used).
  static ShareResult SaveToGallery(const Texture& picture, const std::string& album = {});

  // Fired after each share that reached an opener, and after each save (the game traces them).
  static Notification<const ShareResult&>& shared();
  static Notification<const ShareResult&>& saved();
};

}  // namespace rt
