#include "scenes/photo/PhotoScene.h"

namespace scenes {

// The booth's sticker strip, balloons and screen controls go here, into the balloon and
// controls canvases of `parts`.
void BuildPhotoControls(PhotoSceneParts&) {}

}  // namespace scenes
