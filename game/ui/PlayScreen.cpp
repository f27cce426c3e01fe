/*
 * Builds the play screen from JSON layouts and connects its buttons, sliders and popups to the
 * game's components. Load reads the texts and tries them out in a scratch world; Build repeats the
 * same steps in the real one, both through buildAll. That function makes the canvas, builds the
 * layouts, then runs one bind function per layout, gathering binding faults instead of stopping at
 * the first. After a successful Build, BindScene and BindPets hand the finished elements to the
 * components the caller passes in.
 */
#include "game/ui/PlayScreen.h"

#include <functional>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "engine/util/Json.h"
#include "engine/util/TextFile.h"
#include "game/economy/PetsControl.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/services/AnimEvent.h"
#include "game/ui/AutoHide.h"
#include "game/ui/ClimbHint.h"
#include "game/ui/MobileButtonHandler.h"
#include "game/ui/PetShop.h"
#include "game/ui/PetShopItem.h"
#include "game/ui/PopupClaim.h"
#include "game/ui/PopupEnd.h"
#include "game/ui/PopupRate.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/PopupUnlockMap.h"
#include "game/ui/SliderPro.h"
#include "game/ui/TouchInputHandler.h"
#include "game/ui/UiDragSurface.h"

namespace {

// The order must match Layout below: Load stores the texts in this order, and buildAll and the
// bind calls pick them by enum value. For example, shop.json stands at index 7, which is kShop.
const char* const kFiles[] = {
    "in_water.json", "touch_controls.json", "hud.json",  "died.json",  "unlock_map.json",
    "rate.json",     "inventory.json",      "shop.json", "claim.json", "settings.json"};
// kCount follows the last layout, so it equals their number, ten here, and buildAll refuses any
// other number of texts. A new layout needs an entry at the same place in kFiles and a bind call
// in buildAll.
enum Layout {
  kWater,
  kTouch,
  kHud,
  kDied,
  kUnlock,
  kRate,
  kInventory,
  kShop,
  kClaim,
  kSetting,
  kCount
};
const char* const kPetItemFile = "inventory_item.json";
const char* const kRevealFile = "claim_reveal.json";

using engine::UiLayoutBinder;

// A null button is skipped, so a bind function can carry on after a missing element and report the
// rest too.
void onClick(engine::Button* b, std::function<void()> fn) {
  if (b) b->addListener(std::move(fn));
}

// What each layout must hold, bound as it is checked. Faults are collected, not fatal.
void bindWater(UiLayoutBinder& b, PlayScreen& s) {
  s.blueScreen = b.object("BlueScreen");
}

void bindTouch(UiLayoutBinder& b, PlayScreen& s) {
  s.input = b.object("Input");
  engine::GameObject* drag = b.object("DragSurface");
  engine::GameObject* jump = b.object("BtnJump");
  b.get<engine::Image>("DragSurface", "an Image to catch the drag");
  b.get<engine::Image>("BtnJump", "an Image to catch the press");
  auto* stick = b.get<engine::Joystick>("Joystick", "a joystick");
  // The checks above run before this exit, so one pass can report several missing elements. No
  // component is added unless all three objects exist.
  if (!s.input || !drag || !jump) return;
  s.touch = &s.input->addComponent<TouchInputHandler>();
  s.touch->dragSurface = &drag->addComponent<UiDragSurface>();
  s.touch->btnJump = &jump->addComponent<MobileButtonHandler>();
  s.touch->btnJump->direction = 1;
  s.touch->joystick = stick;
}

void bindHud(UiLayoutBinder& b, PlayScreen& s, UiManager& ui) {
  ui.NoticeWave = b.object("NoticeWave");
  ui.NoticeWaveLevel = b.object("NoticeWaveLevel");
  ui.Level = b.get<engine::Text>("LevelText", "a Text");
  engine::GameObject* hint = b.object("ClimbHint");
  if (hint && ui.NoticeWave) {
    s.climbHint = &ui.gameObject().addComponent<ClimbHint>();
    s.climbHint->notice = ui.NoticeWave;
    s.climbHint->hint = hint;
  }
  ui.notEnough = b.object("NotEnough");
  if (ui.notEnough) ui.notEnough->addComponent<AutoHide>().seconds = PlayScreen::kNotEnoughSeconds;
  ui.addCupsWin = b.get<engine::CanvasGroup>("AddCupsWin", "a group");
  ui.addCupsWinText = b.get<engine::Text>("AddCupsWinText", "a Text");
  onClick(b.get<engine::Button>("BtnSpeed", "a Button"), [&ui] { ui.OnClickRWSpeed(); });
  b.get<engine::Button>("BtnPause", "a Button");      // opens the settings (bound with them)
  b.get<engine::Button>("BtnInventory", "a Button");  // opens the inventory, bound with it
  // The results are dropped: these calls only check that the elements exist with the right type.
  // BindScene finds them again by name and writes to CupText and ScoreText without a null test, so
  // removing a check here moves the failure from loading into the running game.
  b.get<engine::Text>("ScoreText", "a Text");
  b.get<engine::Text>("CupText", "a Text");
  b.get<engine::Text>("ScoreAddText", "a Text");
  b.get<engine::Text>("AddScoreDoubleText", "a Text");
  b.get<engine::Text>("PointAddText", "a Text");
  b.object("AddScore");
  b.object("AddScoreDouble");
  b.object("AddPoint");
  b.object("RaceBar");
  for (int k = 0; k < PlayScreen::kRaceMarkers; ++k)
    b.get<engine::Image>("RaceMarker" + std::to_string(k), "an Image");
}

// The shared parts of an animated panel: the backdrop's group, the panel and its group.
template <class Popup>
void bindPanel(UiLayoutBinder& b, Popup& p) {
  // Popup may be any type with these three fields. Main is asked for twice because the same
  // element must carry both a rectangle and a group.
  p.bg = b.get<engine::CanvasGroup>("Bg", "a group");
  p.main = b.get<engine::RectTransform>("Main", "a rectangle");
  p.mainCanvas = b.get<engine::CanvasGroup>("Main", "a group");
}

void bindDied(UiLayoutBinder& b, PlayScreen& s, UiManager& ui) {
  engine::GameObject* root = b.object("PopupDied");
  if (!root) return;
  s.popupDied = &root->addComponent<PopupEnd>();
  bindPanel(b, *s.popupDied);
  ui.popupDied = s.popupDied;
  ui.buttonRespawn = b.object("ButtonRespawn");
  ui.buttonResume = b.object("ButtonResume");
  onClick(b.get<engine::Button>("ButtonRespawn", "a Button"), [&ui] { ui.OnClickRespawn(); });
  onClick(b.get<engine::Button>("ButtonResume", "a Button"), [&ui] { ui.OnClickResume(); });
}

void bindUnlock(UiLayoutBinder& b, PlayScreen& s, UiManager& ui) {
  engine::GameObject* root = b.object("PopupUnlock");
  if (!root) return;
  PopupUnlockMap& p = root->addComponent<PopupUnlockMap>();
  s.popupUnlock = &p;
  ui.popupUnlock = &p;
  bindPanel(b, p);
  p.back = b.get<engine::Image>("Back", "an Image");
  p.front = b.get<engine::Image>("Front", "an Image");
  // An image of the wrong type counts as a fault just like a missing element, so the build answers
  // false. The null test comes first because the element may be absent.
  if (p.front && p.front->type != engine::Image::Type::Filled)
    b.fault("Front", "must be a Filled image");
  p.percentText = b.get<engine::Text>("PercentText", "a Text");
  p.objectFill = b.get<engine::RectTransform>("ObjectFill", "a rectangle");
  p.objectCommingSoon = b.get<engine::RectTransform>("ObjectCommingSoon", "a rectangle");
  p.btnContinue = b.object("BtnContinue");
  p.btnRw = b.object("BtnRw");
  p.btnNo = b.object("BtnNo");
  p.btnGo = b.object("BtnGo");
  // The coming-soon state offers only this button; declining fits it (it closes the screen
  // and, after a finish, starts the map again).
  onClick(b.get<engine::Button>("BtnContinue", "a Button"), [&ui] { ui.OnClickNoThanks(); });
  onClick(b.get<engine::Button>("BtnRw", "a Button"), [&ui] { ui.OnClickRwUnlock(); });
  onClick(b.get<engine::Button>("BtnNo", "a Button"), [&ui] { ui.OnClickNoThanks(); });
  onClick(b.get<engine::Button>("BtnGo", "a Button"), [&ui] { ui.OnClickGoNow(); });
}

void bindRate(UiLayoutBinder& b, PlayScreen& s, UiManager& ui) {
  engine::GameObject* root = b.object("PopupRate");
  if (!root) return;
  PopupRate& p = root->addComponent<PopupRate>();
  s.popupRate = &p;
  ui.popupRate = &p;
  bindPanel(b, p);
  // Star and StarButton share an index from 0 to 4. The handler copies k, which is gone when the
  // loop ends, but refers to p, which lives on the popup's object.
  for (int k = 0; k < 5; ++k) {
    p.stars.push_back(b.object("Star" + std::to_string(k)));
    onClick(b.get<engine::Button>("StarButton" + std::to_string(k), "a Button"),
            [&p, k] { p.OnClickStar(k); });
  }
  onClick(b.get<engine::Button>("BtnSubmit", "a Button"), [&p] { p.Submit(); });
  onClick(b.get<engine::Button>("BtnClose", "a Button"), [&p] { p.CloseRate(); });
}

// One slider of the settings: the element catches the press; its fill and knob are inside.
SliderPro* bindSlider(UiLayoutBinder& b, const std::string& name) {
  engine::GameObject* o = b.object(name);
  b.get<engine::Image>(name, "an Image to catch the press");
  auto* fill = b.get<engine::Image>(name + "Fill", "an Image");
  if (fill && fill->type != engine::Image::Type::Filled)
    b.fault(name + "Fill", "must be a Filled image");
  auto* handle = b.get<engine::RectTransform>(name + "Handle", "a rectangle");
  // The fill and handle are checked before this exit, so their faults are reported too.
  // bindSetting tests for null before it sets actOnUp.
  if (!o) return nullptr;
  auto& slider = o->addComponent<SliderPro>();
  slider.Fill = fill;
  slider.Handle = handle;
  return &slider;
}

void bindSetting(UiLayoutBinder& b, PlayScreen& s, const engine::UiLayout& hud) {
  engine::GameObject* root = b.object("PopupSetting");
  if (!root) return;
  PopupSetting& p = root->addComponent<PopupSetting>();
  s.popupSetting = &p;
  bindPanel(b, p);
  p.music = bindSlider(b, "SliderMusic");
  p.fx = bindSlider(b, "SliderFx");
  p.sens = bindSlider(b, "SliderSens");
  if (p.music) p.music->actOnUp = [&p] { p.UpdateSliderMusicValue(); };
  if (p.fx) p.fx->actOnUp = [&p] { p.UpdateSliderFxVolume(); };
  if (p.sens) p.sens->actOnUp = [&p] { p.UpdateSliderSens(); };
  onClick(b.get<engine::Button>("BtnCloseSetting", "a Button"), [&p] { p.Close(); });
  // The pause button belongs to the HUD layout, not to this binder's, hence the plain find.
  // bindHud has already checked it; if it is missing, onClick skips the null and the HUD's fault
  // fails the build.
  p.pauseButton = hud.find<engine::Button>("BtnPause");
  onClick(p.pauseButton, [&p] { p.Open(); });
}

void bindInventory(UiLayoutBinder& b, PlayScreen& s, const PlayScreenLayouts& layouts) {
  engine::GameObject* root = b.object("PopupInventory");
  engine::GameObject* par = b.object("ParItem");
  if (!root || !par) return;
  PetInventory& p = root->addComponent<PetInventory>();
  s.petInventory = &p;
  p.itemTemplate = layouts.petItem;
  p.parItem = &par->transform();
  p.nameTxt = b.get<engine::Text>("NameText", "a Text");
  p.multi = b.get<engine::Text>("MultiText", "a Text");
  p.icon = b.get<engine::Image>("Icon", "an Image");
  p.countEquip = b.get<engine::Text>("CountEquip", "a Text");
  p.countOwn = b.get<engine::Text>("CountOwn", "a Text");
  p.objNull = b.object("ObjNull");
  p.btnEquip = b.object("BtnEquip");
  p.btnUnequip = b.object("BtnUnequip");
  p.btnUp = b.object("BtnUp");
  p.btnDown = b.object("BtnDown");
  onClick(b.get<engine::Button>("BtnEquip", "a Button"), [&p] { p.EquipBtn(); });
  onClick(b.get<engine::Button>("BtnUnequip", "a Button"), [&p] { p.UnequipBtn(); });
  onClick(b.get<engine::Button>("BtnDelete", "a Button"), [&p] { p.DeleteBtn(); });
  onClick(b.get<engine::Button>("BtnEquipBest", "a Button"), [&p] { p.EquipBest(); });
  onClick(b.get<engine::Button>("BtnClose", "a Button"), [&p] { p.CloseBtn(); });
  onClick(b.get<engine::Button>("BtnUp", "a Button"), [&p] { p.ScrollBy(-1); });
  onClick(b.get<engine::Button>("BtnDown", "a Button"), [&p] { p.ScrollBy(1); });
}

// The egg shop: the egg, the price, the odds rows Item0, Item1, ... (as many as there are) and
// the three buttons.
void bindShop(UiLayoutBinder& b, PlayScreen& s, const engine::UiLayout& layout) {
  engine::GameObject* root = b.object("PetShop");
  if (!root) return;
  PetShop& p = root->addComponent<PetShop>();
  s.petShop = &p;
  p.egg = b.get<engine::Image>("Egg", "an Image");
  p.price = b.get<engine::Text>("Price", "a Text");
  // Row 0 is tried even when absent, so a shop without rows is a fault instead of an empty list.
  // Later rows stop at the first gap: with Item0, Item1 and Item3 the shop gets two rows. Their
  // order matters, since InitShop pairs each row with the pet id at the same index.
  for (int k = 0; k == 0 || layout.find("Item" + std::to_string(k)); ++k) {
    const std::string row = "Item" + std::to_string(k);
    engine::GameObject* o = b.object(row);
    auto* thumb = b.get<engine::Image>(row + "Thumb", "an Image");
    auto* type = b.get<engine::Text>(row + "Type", "a Text");
    auto* rate = b.get<engine::Text>(row + "Rate", "a Text");
    if (!o) break;
    PetShopItem& item = o->addComponent<PetShopItem>();
    item.thumb = thumb;
    item.typeTxt = type;
    item.rateTxt = rate;
    p.items.push_back(&item);
  }
  onClick(b.get<engine::Button>("ButtonRoll", "a Button"), [&p] { p.ButtonRoll(); });
  onClick(b.get<engine::Button>("ButtonRewardRoll", "a Button"), [&p] { p.ButtonRewardRoll(); });
  onClick(b.get<engine::Button>("ButtonClose", "a Button"), [&p] { p.ButtonClose(); });
}

// The claim popup, its two views and the reveal animation that calls into it.
void bindClaim(UiLayoutBinder& b, PlayScreen& s,
               const std::shared_ptr<const engine::AnimationClip>& reveal) {
  engine::GameObject* root = b.object("PopupClaim");
  if (!root) return;
  PopupClaim& p = root->addComponent<PopupClaim>();
  s.popupClaim = &p;
  p.icon = b.get<engine::Image>("Icon", "an Image");
  p.nameText = b.get<engine::Text>("NameText", "a Text");
  p.before = b.object("Before");
  p.after = b.object("After");
  // Links the popup and the shop both ways: the shop shows the popup after a hatch, and the popup
  // reopens the shop. This needs bindShop to have run, or both links stay null.
  p.shop = s.petShop;
  if (s.petShop) s.petShop->popupClaim = &p;
  onClick(b.get<engine::Button>("BtnClaim", "a Button"), [&p] { p.Hide(); });
  if (!reveal) return;
  auto& animator = root->addComponent<engine::Animator>();
  animator.addState(reveal->name(), reveal);
  animator.setDefaultState(reveal->name());  // plays from its start each time the popup shows
  // The clip's events "Call" and "Call2" crack the egg, then show the pet.
  auto& relay = root->addComponent<AnimEvent>();
  relay.act = {[&p] { p.PlayCrack(); }};
  relay.act2 = {[&p] { p.Change(); }};
}

// `check`: a trial build in a scratch world, whose UiManager must never wake (it would take
// the single instance from the game's own).
bool buildAll(engine::World& world, const PlayScreenLayouts& layouts, PlayScreen& s,
              std::string& error, bool check) {
  if (layouts.files.size() != kCount) {
    error = "the play screen needs " + std::to_string(kCount) + " layouts";
    return false;
  }
  auto& canvasObject = world.createObject("Canvas");
  canvasObject.addComponent<engine::RectTransform>();
  canvasObject.addComponent<engine::Canvas>();  // made for 1920 x 1080
  s.canvas = &canvasObject;
  s.layouts.assign(kCount, {});
  // Layouts are built in enum order under one canvas, which is their drawing order. A layout that
  // cannot be built ends the function at once, as the binding below needs all of them.
  for (int i = 0; i < kCount; ++i) {
    const auto& f = layouts.files[static_cast<std::size_t>(i)];
    if (!engine::UiLayoutLoader::build(world, f.text, f.name, &canvasObject.transform(),
                                       s.layouts[static_cast<std::size_t>(i)], error))
      return false;
  }
  auto& uiObject = world.createObject("UiManager");
  // Must come before addComponent, so that the UiManager is added to an object that is already
  // inactive.
  if (check) uiObject.setActive(false);
  s.ui = &uiObject.addComponent<UiManager>();

  std::string faults;
  // A new binder for each layout keeps name lookups inside that layout, so names such as Main,
  // Icon and BtnClose can occur in several. Its messages join the earlier ones, separated by line
  // breaks.
  auto bind = [&](int i, auto&& fn) {
    UiLayoutBinder b(s.layouts[static_cast<std::size_t>(i)]);
    fn(b);
    if (b.ok()) return;
    if (!faults.empty()) faults += '\n';
    faults += b.message();
  };
  // The click handlers keep this reference. It names the component in the world, not a part of s,
  // so it stays valid when Build moves s to the caller.
  UiManager& ui = *s.ui;
  // The order matters in two places: ui.input copies what bindTouch stored, and bindClaim needs
  // the shop from bindShop. bindSetting also reads the HUD layout, which is already built by now.
  bind(kWater, [&](UiLayoutBinder& b) { bindWater(b, s); });
  bind(kTouch, [&](UiLayoutBinder& b) { bindTouch(b, s); });
  ui.input = s.input;
  bind(kHud, [&](UiLayoutBinder& b) { bindHud(b, s, ui); });
  bind(kDied, [&](UiLayoutBinder& b) { bindDied(b, s, ui); });
  bind(kUnlock, [&](UiLayoutBinder& b) { bindUnlock(b, s, ui); });
  bind(kRate, [&](UiLayoutBinder& b) { bindRate(b, s, ui); });
  bind(kInventory, [&](UiLayoutBinder& b) { bindInventory(b, s, layouts); });
  bind(kShop, [&](UiLayoutBinder& b) { bindShop(b, s, s.layouts[kShop]); });
  bind(kClaim, [&](UiLayoutBinder& b) { bindClaim(b, s, layouts.reveal); });
  bind(kSetting, [&](UiLayoutBinder& b) { bindSetting(b, s, s.layouts[kHud]); });
  if (!faults.empty()) {
    error = faults;
    return false;
  }
  // Not null here: bindInventory leaves it unset only when an element is missing, and that fault
  // has ended the function above. The handler below copies the pointer, because a reference to s
  // would dangle once Build returns.
  PetInventory* inventory = s.petInventory;
  onClick(s.layouts[kHud].find<engine::Button>("BtnInventory"), [inventory] { inventory->Open(); });
  // One cell from the template, so that a broken one stops the game before the scene loads.
  if (check) {
    if (!layouts.petItem) {
      error = "the play screen needs the inventory cell";
      return false;
    }
    if (!PetInventory::MakeItem(world, *layouts.petItem, inventory->parItem, error)) return false;
  }
  return true;
}

}  // namespace

bool PlayScreenLayouts::Load(const std::filesystem::path& contentRoot, PlayScreenLayouts& out,
                             std::string& error) {
  // Everything goes into a local first, so out is left untouched on any failure.
  PlayScreenLayouts read;
  // For names in messages, not for opening files: a root whose last part is content gives
  // content/ui/hud.json.
  const std::string folder = contentRoot.filename().string() + "/ui/";
  for (const char* file : kFiles) {
    const std::string name = folder + file;
    std::string text;
    if (!engine::readTextFile(contentRoot / "ui" / file, text)) {
      error = name + ": cannot be read";
      return false;
    }
    read.files.push_back({name, std::move(text)});
  }
  auto item = std::make_shared<PetInventory::ItemTemplate>();
  item->file = folder + kPetItemFile;
  if (!engine::readTextFile(contentRoot / "ui" / kPetItemFile, item->text)) {
    error = item->file + ": cannot be read";
    return false;
  }
  read.petItem = std::move(item);
  // The claim popup's reveal: an animation whose events crack the egg, then show the pet.
  const std::string revealName = folder + kRevealFile;
  std::string revealText;
  if (!engine::readTextFile(contentRoot / "ui" / kRevealFile, revealText)) {
    error = revealName + ": cannot be read";
    return false;
  }
  // Both steps write their reason here. A failed parse gives an empty clip without calling
  // fromJson, so one test covers broken JSON and JSON that is not a valid clip.
  std::string why;
  auto doc = engine::json::parse(revealText, &why);
  auto clip = doc ? engine::AnimationClip::fromJson(*doc, &why) : std::nullopt;
  if (!clip) {
    error = revealName + ": " + why;
    return false;
  }
  read.reveal = std::make_shared<const engine::AnimationClip>(std::move(*clip));
  // The trial's objects go away with this world when the function returns. screen only points into
  // it and is not handed out; what is kept are the texts and the clip.
  engine::World scratch;
  PlayScreen screen;
  if (!buildAll(scratch, read, screen, error, true)) return false;
  out = std::move(read);
  return true;
}

// Names can repeat across layouts, and the lowest Layout value wins. Icon, used by both the
// inventory and the claim popup, gives the inventory's unless an earlier layout has one too.
engine::GameObject* PlayScreen::find(const std::string& name) const {
  for (const auto& l : layouts)
    if (engine::GameObject* o = l.find(name)) return o;
  return nullptr;
}

bool PlayScreen::Build(engine::World& world, const PlayScreenLayouts& layouts, PlayScreen& out,
                       std::string& error) {
  // Built into a local so that out changes only on success. Objects created before a fault stay in
  // the world.
  PlayScreen s;
  if (!buildAll(world, layouts, s, error, false)) return false;
  out = std::move(s);
  return true;
}

void PlayScreen::BindScene(PointControl* points, Levels* levels, PlayerControl* player) const {
  // Needs a successful Build first, as the list of layouts is empty until then.
  const engine::UiLayout& hud = layouts[kHud];
  if (points) {
    points->cupText = hud.find<engine::Text>("CupText");
    points->scoreText = hud.find<engine::Text>("ScoreText");
    points->scoreAddText = hud.find<engine::Text>("ScoreAddText");
    points->addRect = hud.find<engine::RectTransform>("AddScore");
    points->addScoreDouble = hud.find<engine::Text>("AddScoreDoubleText");
    points->addScoreDoubleRect = hud.find<engine::RectTransform>("AddScoreDouble");
    points->pointAddText = hud.find<engine::Text>("PointAddText");
    points->addPointRect = hud.find<engine::RectTransform>("AddPoint");
    // The points may have woken already; the labels show the balances either way.
    points->cupText->text = std::to_string(points->cups);
    points->scoreText->text = PointControl::ToKMB(points->score);
  }
  if (levels) {
    // Starts from an empty list, so calling this again for the same catalogue does not add six
    // more markers.
    levels->itemsBarRace.clear();
    for (int k = 0; k < kRaceMarkers; ++k)
      levels->itemsBarRace.push_back(hud.find<engine::Image>("RaceMarker" + std::to_string(k)));
    // Markers sit at the bar's centre; they travel from its left end to its right end.
    const float half = hud.find<engine::RectTransform>("RaceBar")->sizeDelta.x * 0.5f;
    // The range is symmetric around the centre: a bar 800 wide gives -400 to 400.
    levels->minRect = -half;
    levels->maxRect = half;
  }
  if (player) player->blueScreen = blueScreen;
}

// petInventory is set by a successful Build; before that, this would hand over null.
void PlayScreen::BindPets(PetsControl* pets) const {
  if (pets) pets->petInventory = petInventory;
}
