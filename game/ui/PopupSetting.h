#pragma once

#include "game/ui/PopupPanel.h"

namespace engine {
class Button;
class World;
}  // namespace engine

class SliderPro;

// The settings popup, opened by the play screen's pause button: music volume, effects volume
// and camera sensitivity on three sliders, each applied and stored when a drag on it ends.
// Shows the stored values every time it opens. Closing goes through an interstitial break.
class PopupSetting : public PopupPanel {
 public:
  SliderPro* music = nullptr;
  SliderPro* fx = nullptr;
  SliderPro* sens = nullptr;
  engine::Button* pauseButton = nullptr;  // the play screen's button that opens it

  void onEnable() override { SetUi(); }
  void onDisable() override { closing_ = false; }

  // The pause button: button sound, the pause event, then the panel grows in.
  void Open();
  // The close button: button sound, the interstitial break, then the panel shrinks out.
  void Close();
  // The sliders at the stored values.
  void SetUi();
  void UpdateSliderMusicValue();
  void UpdateSliderFxVolume();
  // Logs the sensitivity event (once per installation) and stores the sensitivity.
  void UpdateSliderSens();

  // Up, and not waiting for its close.
  bool IsOpen() const;

  // The back key (Escape on the desktop): the pause button while the popup is down and the
  // play screen shows its pause button, the close button while it is up.
  static void OnBackKey(engine::World& world);

 private:
  bool closing_ = false;
};
