#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdmobTypes.h"

namespace sdk {

struct AdmobCore;

// A loaded AdMob native ad drawn by the SDK from a template as an overlay. Rendering puts it
// on screen; its first time on screen is one paid impression. Made by AdmobSdk's native load.
class AdmobNativeOverlayAd : public std::enable_shared_from_this<AdmobNativeOverlayAd> {
 public:
  AdmobNativeOverlayAd(std::shared_ptr<AdmobCore> core, std::string unitId, NativeAdOptions options,
                       AdmobResponseInfo response);

  void renderTemplate(const NativeTemplateStyle& style, AdmobAdPosition position);
  void show();
  void hide();
  // Removes the overlay; it raises no further event.
  void destroy();
  const AdmobResponseInfo& getResponseInfo() const { return response_; }

  AdEvent<const AdmobAdValue&> onAdPaid;

  // Inspection.
  const std::string& unitId() const { return unitId_; }
  const NativeAdOptions& options() const { return options_; }
  const std::optional<NativeTemplateStyle>& renderedStyle() const { return style_; }
  std::optional<AdmobAdPosition> renderedPosition() const { return position_; }
  bool visible() const { return visible_; }
  bool destroyed() const { return destroyed_; }

 private:
  void impression();
  void updateStrip();

  std::weak_ptr<AdmobCore> core_;
  std::string unitId_;
  NativeAdOptions options_;
  AdmobResponseInfo response_;
  std::optional<NativeTemplateStyle> style_;
  std::optional<AdmobAdPosition> position_;
  bool visible_ = false;
  bool impressed_ = false;
  bool destroyed_ = false;
};

}  // namespace sdk
