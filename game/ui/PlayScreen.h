#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UiLayout.h"
#include "game/ui/PetInventory.h"

namespace engine {
class AnimationClip;
class GameObject;
class World;
}  // namespace engine

class ClimbHint;
class Levels;
class PetsControl;
class TouchInputHandler;
class PlayerControl;
class PointControl;
class PopupEnd;
class PopupRate;
class PetShop;
class PopupClaim;
class PopupSetting;
class PopupUnlockMap;
class UiManager;

// The texts of the play screen's layout files (content/ui), read and checked up front so that a
// broken layout stops the game before the scene loads.
struct PlayScreenLayouts {
  struct File {
    std::string name;  // "content/ui/hud.json", as messages name it
    std::string text;
  };
  // In drawing order: the in-water overlay, the touch controls, the HUD, the died screen, the
  // unlock-map screen, the rating popup, the pet inventory, the egg shop, the claim popup and
  // the settings popup.
  std::vector<File> files;
  // The inventory's cell, built once per pooled cell.
  std::shared_ptr<const PetInventory::ItemTemplate> petItem;
  // The claim popup's reveal animation (ui/claim_reveal.json), checked.
  std::shared_ptr<const engine::AnimationClip> reveal;

  // Reads every file under <contentRoot>/ui and checks it by building it in a scratch world and
  // binding it as PlayScreen::Build does. On any fault answers false with one message per fault
  // ("content/ui/died.json: element 'ButtonRespawn': needs a Button"), one per line.
  static bool Load(const std::filesystem::path& contentRoot, PlayScreenLayouts& out,
                   std::string& error);
};

// The play screen's UI built from its layouts under one root canvas made for 1920 x 1080, with
// the game's components bound to its elements by name: the UiManager and its notices, banner
// and screens, the died screen's PopupEnd, the unlock screen's PopupUnlockMap, the rating
// PopupRate, the egg shop's PetShop with its rows and the claim PopupClaim with its reveal
// animation, the settings PopupSetting and its sliders, every button's handler, and the touch
// controls (drag surface, jump button and stick behind one TouchInputHandler, which the scene makes
// the world's input source).
struct PlayScreen {
  engine::GameObject* canvas = nullptr;
  UiManager* ui = nullptr;
  PopupEnd* popupDied = nullptr;
  PopupUnlockMap* popupUnlock = nullptr;
  PopupRate* popupRate = nullptr;
  PopupSetting* popupSetting = nullptr;
  PetInventory* petInventory = nullptr;
  PetShop* petShop = nullptr;
  PopupClaim* popupClaim = nullptr;
  ClimbHint* climbHint = nullptr;            // the first map's climb hint, on the UiManager
  engine::GameObject* input = nullptr;       // the touch controls
  TouchInputHandler* touch = nullptr;        // their input source, on `input`
  engine::GameObject* blueScreen = nullptr;  // the in-water overlay
  std::vector<engine::UiLayout> layouts;     // as in PlayScreenLayouts::files

  // The element of that name in any of the layouts (the first one found); null when none.
  engine::GameObject* find(const std::string& name) const;

  // Builds into `world` (during a scene build step or between frames). Answers false with the
  // binding faults when the layouts do not fit (Load has checked them already).
  static bool Build(engine::World& world, const PlayScreenLayouts& layouts, PlayScreen& out,
                    std::string& error);

  // Hands the HUD to the scene's other components: the score and cups labels and pop-ups to
  // the points, the race-bar markers and their range to the catalogue, the in-water overlay to
  // the player. Any of them may be null.
  void BindScene(PointControl* points, Levels* levels, PlayerControl* player) const;
  // Hands the inventory panel to the pet collection, which pushes its counters.
  void BindPets(PetsControl* pets) const;

  // Seconds the not-enough-cups notice stays up.
  static constexpr float kNotEnoughSeconds = 1.5f;
  // Race-bar markers: the player's and one per climber of the busiest map.
  static constexpr int kRaceMarkers = 6;
};
