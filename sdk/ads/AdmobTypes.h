#pragma once

#include <map>
#include <string>

namespace sdk {

// Value types of the AdMob stand-in's calls and events.

// Value of one paid impression, in micro-units of `currencyCode`.
struct AdmobAdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  long long value = 0;
  std::string currencyCode = "USD";
  Precision precision = Precision::Estimated;
};

struct AdmobAdError {
  int code = 0;
  std::string message;
  std::string toString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }
};

struct AdmobResponseInfo {
  std::string responseId;
  std::string adUnitId;
  std::string loadedAdapterClassName;
  std::string toString() const {
    return "{ ResponseId: " + responseId + ", AdUnitId: " + adUnitId +
           ", Adapter: " + loadedAdapterClassName + " }";
  }
};

struct AdmobReward {
  std::string type = "coins";
  double amount = 1;
};

// A load request; extras are passed to the network as text pairs ("collapsible" = "bottom").
struct AdmobRequest {
  std::map<std::string, std::string> extras;
};

// Start-up answer: readiness of each mediation adapter.
struct AdmobInitializationStatus {
  std::map<std::string, bool> adapterReady;
};

enum class AdmobAdPosition { Top, Bottom };

struct AdmobAdSize {
  int width = 320;
  int height = 50;
  static AdmobAdSize Banner() { return {320, 50}; }
};

struct AdmobColor {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const AdmobColor&, const AdmobColor&) = default;
};

struct NativeAdOptions {
  enum class MediaAspectRatio { Unknown, Any, Landscape, Portrait, Square };
  enum class AdChoicesPlacement {
    TopRightCorner,
    TopLeftCorner,
    BottomRightCorner,
    BottomLeftCorner
  };
  MediaAspectRatio mediaAspectRatio = MediaAspectRatio::Unknown;
  AdChoicesPlacement adChoicesPlacement = AdChoicesPlacement::TopRightCorner;
};

struct NativeTemplateTextStyle {
  enum class FontStyle { Normal, Bold, Italic, Monospace };
  AdmobColor backgroundColor{0, 0, 0, 0};
  AdmobColor textColor{1, 1, 1, 1};
  int fontSize = 12;
  FontStyle style = FontStyle::Normal;
};

struct NativeTemplateStyle {
  std::string templateId;  // "small" or "medium"
  AdmobColor mainBackgroundColor{1, 1, 1, 1};
  NativeTemplateTextStyle primaryText, secondaryText, tertiaryText, callToActionText;
};

}  // namespace sdk
