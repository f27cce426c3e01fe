/*
 * Opens the window first, then builds the renderer on the GL functions that window loaded, so
 * open() must succeed before render(), canvas(), scene() or ui() may be used. Each frame takes the
 * window's current pixel size.
 */
#include "platform/desktop/DesktopHost.h"

namespace platform {

bool DesktopHost::open(const Options& options, std::string* error) {
  if (!window_.open("Tide Runner", options.width, options.height, options.visible, error))
    return false;
  frame_ = std::make_unique<FrameRenderer>(window_.gl());
  if (!frame_->init(window_.gles(), options.fontPath, error)) return false;
  if (!options.skinPath.empty()) {
    UiSkin skin;
    if (!skin.load(options.skinPath, error)) return false;
    frame_->ui().setSkin(std::move(skin));
  }
  return true;
}

void DesktopHost::render(engine::World& world, const ViewPose& view,
                         const std::function<void(Canvas2D&)>& overlay) {
  frame_->render(world, view, window_.width(), window_.height(), overlay);
}

}  // namespace platform
