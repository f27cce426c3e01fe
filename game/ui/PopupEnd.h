#pragma once

#include "game/ui/PopupPanel.h"

// The died screen: an animated panel holding the respawn and resume buttons.
class PopupEnd : public PopupPanel {
 public:
  void Open() { OpenPanel(); }
  void Close() { ClosePanel(); }
};
