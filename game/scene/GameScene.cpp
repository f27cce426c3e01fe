#include "game/scene/GameScene.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/input/CharacterInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/content/MapNavigation.h"
#include "game/content/SceneContent.h"
#include "game/economy/PetsControl.h"
#include "game/economy/PointControl.h"
#include "game/economy/TriggerAds.h"
#include "game/gameplay/AIPosClimb.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/AiSmartBehaviour.h"
#include "game/gameplay/CameraFollow.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/CharacterModel.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/MapNavMesh.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/PortalEnd.h"
#include "game/gameplay/PortalNextLevel.h"
#include "game/gameplay/PortalPreviousLevel.h"
#include "game/gameplay/UiManager.h"
#include "game/gameplay/Wave.h"
#include "game/gameplay/WavesControl.h"
#include "game/services/AudioControl.h"
#include "game/ui/MobileButtonHandler.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/TouchInputHandler.h"
#include "game/ui/TriggerPetShop.h"
#include "game/ui/UiDragSurface.h"
#include "sdk/gadsme/GadsmePlacement.h"

namespace {

using content::MapContent;
using content::SceneContent;

// What the steps hand on to each other while the scene is built.
struct Build {
  std::shared_ptr<const SceneContent> content;
  GameSceneHooks hooks;
  // Filled in step order, so a map's place here equals its 0-based index.
  std::vector<LevelControl*> maps;
  PlayerControl* player = nullptr;
  PointControl* points = nullptr;
  // Stays null when the hooks bring no pet data; later steps then leave out the follow anchors.
  PetsControl* pets = nullptr;
  UiManager* ui = nullptr;
  TouchInputHandler* input = nullptr;
  engine::GameObject* blueScreen = nullptr;
  PlayScreen screen;
  // True only after PlayScreen::Build succeeded, and the condition for reading `screen` in later
  // steps.
  bool hasScreen = false;
};

// Any tag not listed, "Ground" included, ends in the last colour, so new content tags still draw.
glm::vec4 colorOfTag(const std::string& tag) {
  if (tag == "Mud") return {0.45f, 0.32f, 0.2f, 1};
  if (tag == "Climbable") return {0.85f, 0.62f, 0.38f, 1};
  if (tag == "Obstacle") return {0.55f, 0.56f, 0.6f, 1};
  return {0.42f, 0.66f, 0.36f, 1};  // ground
}

// Looks for a colour word anywhere in the icon's name, in lower case only. The first match in this
// order wins, so a name holding both "red" and "blue" is red; a name with none is grey.
glm::vec4 colorOfIcon(const std::string& icon) {
  if (icon.find("red") != std::string::npos) return {0.9f, 0.25f, 0.22f, 1};
  if (icon.find("blue") != std::string::npos) return {0.25f, 0.45f, 0.95f, 1};
  if (icon.find("green") != std::string::npos) return {0.3f, 0.8f, 0.3f, 1};
  if (icon.find("yellow") != std::string::npos) return {0.95f, 0.85f, 0.25f, 1};
  if (icon.find("purple") != std::string::npos) return {0.65f, 0.35f, 0.85f, 1};
  return {0.8f, 0.8f, 0.8f, 1};
}

// The position and the yaw, in degrees about the y axis, are relative to the parent. Map pieces
// can thus use map coordinates wherever the map stands.
engine::GameObject& child(engine::GameObject& parent, const std::string& name, glm::vec3 local,
                          float yaw = 0) {
  auto& o = parent.world().createObject(name, &parent.transform());
  o.transform().setLocalPosition(local);
  if (yaw != 0) o.transform().setLocalEulerAngles({0, yaw, 0});
  return o;
}

// The content's own tag, when given, replaces `kind` for both tag and colour. Whether the box can
// be climbed comes from the caller alone, so changing a tag does not make a wall climbable.
void addBox(engine::GameObject& root, const content::BoxContent& b, const std::string& kind,
            bool climbable) {
  auto& o = child(root, b.name, b.center, b.yaw);
  const std::string& tag = b.tag.empty() ? kind : b.tag;
  o.setTag(tag);
  auto& box = o.addComponent<engine::BoxCollider>();
  box.size = b.size;
  box.climbable = climbable;
  o.addComponent<engine::ShapeRenderer>(engine::Shape::Box, b.size, colorOfTag(tag));
}

// Where a climber fleeing to a climbing point is sent: the top of the point's wall, above the
// foot. The path then runs up the wall's climb link, so the climber walks into the wall and
// its climbing state takes over; a target on the floor at the foot would have it stop up to
// reachDistance short of the wall and stand there as the wave comes. A point without a wall
// keeps its own place.
engine::GameObject& climbTarget(engine::GameObject& root, engine::GameObject& marker,
                                const content::ClimbPointContent& p, const MapContent& m) {
  for (const auto& w : m.walls) {
    if (w.name != p.wall) continue;
    const float rad = glm::radians(w.yaw);
    // The wall's local x axis turned by its yaw: yaw 0 gives (1, 0, 0) and yaw 90 gives (0, 0,
    // -1).
    const glm::vec3 xAxis(std::cos(rad), 0, -std::sin(rad));  // the wall's climbing face
    // One unit in from the climbing face, so the target lies on the wall's top and not on its
    // edge. A wall centred at (10, 4, 0) with size (4, 8, 6) and yaw 0 gives x = 10 + 2 - 1 = 11
    // and y = 4 + 4 = 8.
    glm::vec3 top = w.center + xAxis * (w.size.x * 0.5f - 1.0f);
    top.y = w.center.y + w.size.y * 0.5f;
    return child(root, p.name + " Target", top);
  }
  return marker;
}

// Makes a volume that reports who enters but does not block them, with a tinted box to show where
// it is. The object is returned so that the caller can add the component that reacts.
engine::GameObject& addTrigger(engine::GameObject& root, const std::string& name,
                               const content::VolumeContent& v, const std::string& tag,
                               glm::vec4 color) {
  auto& o = child(root, name, v.center);
  o.setTag(tag);
  auto& box = o.addComponent<engine::BoxCollider>();
  box.size = v.size;
  box.isTrigger = true;
  auto& shape = o.addComponent<engine::ShapeRenderer>(engine::Shape::Box, v.size, color);
  shape.castShadow = false;
  return o;
}

engine::TextMesh& addSign(engine::GameObject& root, const std::string& name,
                          const content::SignContent& s) {
  auto& o = child(root, name, s.pose.position, s.pose.yaw);
  auto& text = o.addComponent<engine::TextMesh>();
  text.text = s.text;
  text.height = s.height;
  return text;
}

// The spot's component, and the egg itself standing on the floor in the spot's middle (the
// spot's own box is not drawn).
void addEggSpot(engine::GameObject& o, const content::EggSpotContent& egg) {
  auto& shop = o.addComponent<TriggerPetShop>();
  shop.id = egg.id;
  shop.color = egg.color;
  shop.value = egg.value;
  shop.idShop = egg.idShop;
  // Only the drawing is switched off; the trigger collider is a separate component and still
  // notices the player.
  if (auto* box = o.getComponent<engine::ShapeRenderer>()) box->setEnabled(false);
  // The spot's origin is the middle of its volume, so the floor lies half a height below. A volume
  // 4 high has its floor at -2, the egg, 2 high, has its centre at -1, and the base, 0.1 thick, at
  // -1.95.
  const float floor = -egg.volume.size.y * 0.5f;
  const glm::vec3 size(1.5f, 2.0f, 1.5f);
  auto& shell = child(o, egg.volume.name + " Egg", {0, floor + size.y * 0.5f, 0});
  shell.addComponent<engine::ShapeRenderer>(engine::Shape::Sphere, size, egg.color);
  auto& base = child(o, egg.volume.name + " Base", {0, floor + 0.05f, 0});
  base.addComponent<engine::ShapeRenderer>(engine::Shape::Box,
                                           glm::vec3(egg.volume.size.x, 0.1f, egg.volume.size.z),
                                           glm::vec4(glm::vec3(egg.color) * 0.7f, 1.0f));
}

// The pad's component and its progress label, floating above it.
void addSpeedPad(engine::GameObject& o, const content::SpeedPadContent& pad) {
  auto& trigger = o.addComponent<TriggerAds>();
  trigger.addCount = pad.addCount;
  trigger.adsCount = pad.adsCount;
  auto& label = child(o, pad.volume.name + " Label", {0, pad.volume.size.y * 0.5f + 1.5f, 0});
  auto& text = label.addComponent<engine::TextMesh>();
  text.height = 1.2f;
  text.faceCamera = true;
  text.icon = "play_ad";  // walking in shows an ad, as the buttons that do show the mark
  trigger.textCount = &text;
}

// Anchors are fractions of the parent. From (0, 0) to (1, 1) with no extra size the element fills
// its parent; with equal anchors it keeps the size given, at an offset from that point.
engine::RectTransform& uiRect(engine::GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax,
                              glm::vec2 position, glm::vec2 sizeDelta) {
  return o.addComponent<engine::RectTransform>().place(anchorMin, anchorMax, position, sizeDelta);
}

// Systems the game's components rely on, added once per world.
void ensureSystems(engine::World& world) {
  // Checked first, because the world may already hold these systems from an earlier load of the
  // scene.
  if (!world.system<engine::AnimationSystem>()) world.addSystem<engine::AnimationSystem>();
  if (!world.system<engine::TweenSystem>()) world.addSystem<engine::TweenSystem>(world);
  if (!world.system<engine::UiEventSystem>()) world.addSystem<engine::UiEventSystem>(world);
  engine::PhysicsWorld::install(world);
}

void buildSound(engine::World& world) {
  auto& o = world.createObject("AudioControl");
  // Two sources, so that the looping footsteps and the single effects are started and stopped
  // apart.
  auto& fx = o.addComponent<engine::AudioSource>();
  auto& steps = o.addComponent<engine::AudioSource>();
  steps.setLoop(true);
  auto& audio = o.addComponent<AudioControl>();
  audio.fxSource = &fx;
  audio.footStepSource = &steps;
  const auto* clips = world.service<engine::AudioClipLibrary>();
  // Without a clip library each lookup gives null, and the scene is still built, with no clips
  // assigned.
  auto clip = [clips](const char* name) { return clips ? clips->find(name) : nullptr; };
  audio.button = clip("button");
  audio.select = clip("select");
  audio.crackEgg = clip("crackEgg");
  audio.openEgg = clip("openEgg");
  audio.interactWin = clip("interactWin");
  audio.teleport = clip("teleport");
  audio.particle = clip("particle");
  audio.wave = clip("wave");
  audio.noticeWave = clip("noticeWave");
  audio.noticeLevel = clip("noticeLevel");
  audio.jump = clip("jump");
  audio.jumpPad = clip("jumpPad");
  audio.die = clip("die");
  audio.run = clip("run");
  audio.ladder = clip("ladder");
  steps.setClip(audio.run);  // the loop switches clips only once it holds one
}

// The touch controls' game side on their elements: the input handler on the controls' root,
// the look-drag surface, the jump button, and the joystick the elements already carry.
TouchInputHandler& wireTouch(engine::GameObject& input, engine::GameObject& drag,
                             engine::GameObject& jump, engine::Joystick* joystick) {
  auto& handler = input.addComponent<TouchInputHandler>();
  handler.dragSurface = &drag.addComponent<UiDragSurface>();
  handler.btnJump = &jump.addComponent<MobileButtonHandler>();
  handler.btnJump->direction = 1;
  handler.joystick = joystick;
  return handler;
}

// A bare screen, for scenes built without the play screen's layouts: the in-water overlay and
// the touch controls (a joystick at the bottom left, the jump button at the bottom right, the
// look-drag surface over the right half, under the buttons) and a UiManager.
void buildBareScreen(engine::World& world, Build& b) {
  auto& canvasObject = world.createObject("Canvas");
  canvasObject.addComponent<engine::RectTransform>();
  canvasObject.addComponent<engine::Canvas>();

  auto& blue = world.createObject("BlueScreen", &canvasObject.transform());
  uiRect(blue, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& water = blue.addComponent<engine::Image>();
  water.color = {0.1f, 0.35f, 0.9f, 0.35f};
  water.raycastTarget = false;
  blue.setActive(false);
  b.blueScreen = &blue;

  auto& input = world.createObject("Input", &canvasObject.transform());
  uiRect(input, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& drag = world.createObject("DragSurface", &input.transform());
  uiRect(drag, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
  drag.addComponent<engine::Image>().color = {1, 1, 1, 0};
  auto& stick = world.createObject("Joystick", &input.transform());
  uiRect(stick, {0, 0}, {0, 0}, {260, 260}, {300, 300});
  stick.addComponent<engine::Image>().color = {1, 1, 1, 0.25f};
  auto& knob = world.createObject("JoystickHandle", &stick.transform());
  auto& knobRect = uiRect(knob, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
  auto& knobImage = knob.addComponent<engine::Image>();
  knobImage.color = {1, 1, 1, 0.6f};
  knobImage.raycastTarget = false;
  auto& joystick = stick.addComponent<engine::Joystick>();
  joystick.handle = &knobRect;
  joystick.deadZone = 0.1f;
  auto& jump = world.createObject("BtnJump", &input.transform());
  uiRect(jump, {1, 0}, {1, 0}, {-220, 220}, {180, 180});
  jump.addComponent<engine::Image>().color = {1, 1, 1, 0.35f};
  b.input = &wireTouch(input, drag, jump, &joystick);

  auto& uiObject = world.createObject("UiManager");
  b.ui = &uiObject.addComponent<UiManager>();
  b.ui->input = &input;
}

void buildScreen(engine::World& world, Build& b) {
  // If the full screen cannot be built, hasScreen stays false and the bare screen takes over, so
  // the later steps still find a UiManager, an overlay and an input handler.
  if (b.hooks.screen) {
    std::string error;
    if (PlayScreen::Build(world, *b.hooks.screen, b.screen, error)) {
      // The screen binds its own touch controls.
      b.hasScreen = true;
      b.ui = b.screen.ui;
      b.blueScreen = b.screen.blueScreen;
      b.input = b.screen.touch;
      return;
    }
    // Checked by PlayScreenLayouts::Load before the scene loads; a fault here is a bug.
    world.log().error("The play screen cannot be built: " + error);
  }
  buildBareScreen(world, b);
}

// The systems come first because the components made afterwards rely on them. The pet shop is
// linked last, since the pets are created before the screen that holds it.
void buildSetup(engine::World& world, Build& b) {
  ensureSystems(world);
  buildSound(world);
  b.points = &world.createObject("PointControl").addComponent<PointControl>();
  if (b.hooks.pets) {
    b.pets = &world.createObject("PetsControl").addComponent<PetsControl>();
    b.pets->petsData = b.hooks.pets;
  }
  buildScreen(world, b);
  if (b.pets && b.hasScreen) b.pets->petShop = b.screen.petShop;
}

// The map's root at its place along z with its LevelControl, holding the scene's tuning for it.
LevelControl& addLevel(engine::GameObject& root, const SceneContent& scene, int index) {
  const MapContent& m = scene.maps[static_cast<std::size_t>(index)];
  root.transform().setPosition({0, 0, m.z});
  auto& map = root.addComponent<LevelControl>();
  map.level = index + 1;
  if (static_cast<std::size_t>(index) < scene.defaulData.size()) {
    // Scene values, kept by a map that neither the remote nor the default tuning covers.
    const LevelData& d = scene.defaulData[static_cast<std::size_t>(index)];
    map.maxPoint = d.maxPoint;
    map.addPopint = d.addPopint;
    map.reachPoint = d.reachPoint;
    map.addCup = d.addCup;
    map.unlockCup = d.unlockCup;
  }
  map.front = m.front;
  map.back = m.back;
  return map;
}

void addSolids(engine::GameObject& root, const MapContent& m) {
  for (const auto& box : m.ground) addBox(root, box, "Ground", false);
  for (const auto& box : m.mud) addBox(root, box, "Mud", false);
  for (const auto& box : m.obstacles) addBox(root, box, "Obstacle", false);
  for (const auto& box : m.walls) addBox(root, box, "Climbable", true);
}

// The spawn, the end (the climbers' last target) and the climbers' group with its climbing
// points.
AIsControl& addSpawnEndAndClimbPoints(engine::GameObject& root, LevelControl& map,
                                      const MapContent& m) {
  map.posSpawn = &child(root, "Spawn", m.spawn.position, m.spawn.yaw).transform();
  auto& endObject = child(root, "End", m.end.position);
  auto& end = endObject.addComponent<AIPosClimb>();
  end.heightTarget = m.end.heightTarget;
  end.posTargetMove = &endObject.transform();
  map.posEnd = &endObject.transform();

  auto& aisObject = child(root, "Climbers", glm::vec3(0.0f));
  auto& ais = aisObject.addComponent<AIsControl>();
  ais.end = &end;
  map.levelAis = &ais;
  for (const auto& p : m.climbPoints) {
    auto& o = child(root, p.name, p.position);
    auto& point = o.addComponent<AIPosClimb>();
    point.heightTarget = p.heightTarget;
    point.posTargetMove = &climbTarget(root, o, p, m).transform();
    ais.posClimbs.push_back(&point);
  }
  return ais;
}

MapNavMesh& addNavigation(engine::World& world, engine::GameObject& root, const SceneContent& scene,
                          int index) {
  const MapContent& m = scene.maps[static_cast<std::size_t>(index)];
  auto& navigation = root.addComponent<MapNavMesh>();
  content::MapNavigation::loadOrBuild(m, static_cast<std::size_t>(index), scene.navigation,
                                      scene.bakedNavigation, navigation.mesh, world.log());
  return navigation;
}

void addClimbers(engine::GameObject& root, LevelControl& map, AIsControl& ais,
                 MapNavMesh& navigation, const MapContent& m, int index) {
  engine::GameObject& aisObject = ais.gameObject();
  for (std::size_t k = 0; k < m.climbers.size(); ++k) {
    const auto& c = m.climbers[k];
    auto& spawn = child(root, c.name + " Spawn", c.spawn.position, c.spawn.yaw);
    auto& o = child(aisObject, c.name, c.spawn.position, c.spawn.yaw);
    o.setTag("Climber");
    auto& body = o.addComponent<engine::CharacterBody>();
    body.boostSpeedLimit = c.speedLimit;
    o.addComponent<engine::Ragdoll>();
    auto& brain = o.addComponent<AiSmartBehaviour>();
    brain.navMesh = &navigation.mesh;
    // Until the map is the current one, the climber names its own map and marker.
    brain.InitRace(static_cast<int>(k) + 1, index);
    auto& character = o.addComponent<Character>();
    character.posSpawn = &spawn.transform();
    CharacterModel::Build(o, colorOfIcon(c.icon));
    ais.ais.push_back(&brain);
    map.spriteAis.push_back(c.icon);
  }
}

// A volume's water, drawn a little inside it: its bottom off the floor and its sides off the
// rails, which would otherwise flicker in stripes where they meet. A side against the next
// volume stays where it is, or the floor would show through the seam, and is not drawn: the
// two faces there would show as a line down the middle of the wave.
void addWaveShape(engine::GameObject& o, Wave& wave, const content::WaveVolumeContent& v,
                  const MapContent& m) {
  const auto& c = v.colliders[0];
  const float lo = v.position.z + c.center.z - c.size.z * 0.5f;
  const float hi = v.position.z + c.center.z + c.size.z * 0.5f;
  bool loShared = false, hiShared = false;
  for (const auto& other : m.waves.volumes) {
    if (&other == &v || other.colliders.empty()) continue;
    const auto& oc = other.colliders[0];
    const float oLo = other.position.z + oc.center.z - oc.size.z * 0.5f;
    const float oHi = other.position.z + oc.center.z + oc.size.z * 0.5f;
    loShared = loShared || std::abs(oHi - lo) < 0.01f;
    hiShared = hiShared || std::abs(oLo - hi) < 0.01f;
  }
  const float bottom = 0.02f, sideLo = loShared ? 0 : 0.05f, sideHi = hiShared ? 0 : 0.05f;
  const glm::vec3 size = glm::max(c.size - glm::vec3(0, bottom, sideLo + sideHi), 0.01f);
  auto& shape = o.addComponent<engine::ShapeRenderer>(engine::Shape::Box, size,
                                                      glm::vec4(0.2f, 0.5f, 1.0f, 0.45f));
  shape.center = c.center + glm::vec3(0, bottom * 0.5f, (sideLo - sideHi) * 0.5f);
  shape.castShadow = false;
  shape.hiddenFaces = static_cast<std::uint8_t>((loShared ? engine::kFaceNegZ : 0) |
                                                (hiShared ? engine::kFacePosZ : 0));
  shape.setEnabled(false);
  wave.shape = &shape;
}

// One of the sweep's volumes: its triggers, off until a wave runs, and its water.
Wave& addWaveVolume(engine::GameObject& sweep, const content::WaveVolumeContent& v,
                    const MapContent& m) {
  auto& o = child(sweep, v.name, v.position);
  auto& wave = o.addComponent<Wave>();
  wave.useLocalSpace = v.useLocalSpace;
  wave.direction = v.direction;
  wave.jumpPadVelocity = v.jumpPadVelocity;
  for (const auto& c : v.colliders) {
    auto& box = o.addComponent<engine::BoxCollider>();
    box.center = c.center;
    box.size = c.size;
    box.isTrigger = true;
    box.setEnabled(false);  // on only while a wave runs
    wave.colliders.push_back(&box);
  }
  if (!v.colliders.empty()) addWaveShape(o, wave, v, m);
  return wave;
}

// The wave controller, its sweep clip and the sweep's volumes.
void addWaves(engine::World& world, engine::GameObject& root, LevelControl& map,
              const MapContent& m, int index) {
  auto& wavesObject = child(root, "WavesControl", glm::vec3(0.0f));
  auto& waves = wavesObject.addComponent<WavesControl>();
  waves.curLevel = index;
  waves.scaleFactor = m.waves.scaleFactor;
  auto& animator = wavesObject.addComponent<engine::Animator>();
  std::string error;
  std::optional<engine::AnimationClip> clip;
  if (m.waves.clip)
    clip = engine::AnimationClip::fromJson(*m.waves.clip, &error);
  else
    error = "no clip";
  if (clip) {
    animator.addState("waves", std::make_shared<const engine::AnimationClip>(std::move(*clip)));
  } else {
    world.log().error(m.name + ": the wave sweep clip cannot be read: " + error);
  }
  waves.animator = &animator;
  map.wave = &waves;
  auto& sweep = child(wavesObject, m.waves.root, m.waves.position);
  for (const auto& v : m.waves.volumes) waves.waves.push_back(&addWaveVolume(sweep, v, m));
}

void addPortals(engine::GameObject& root, const MapContent& m) {
  addTrigger(root, "PortalEnd", m.endPortal, "Portal", {1.0f, 0.8f, 0.2f, 0.4f})
      .addComponent<PortalEnd>();
  addTrigger(root, "PortalNextLevel", m.nextPortal, "Portal", {0.3f, 1.0f, 0.5f, 0.4f})
      .addComponent<PortalNextLevel>();
  if (m.hasPreviousPortal)
    addTrigger(root, "PortalPreviousLevel", m.previousPortal, "Portal", {0.7f, 0.4f, 1.0f, 0.4f})
        .addComponent<PortalPreviousLevel>();
}

void addSigns(engine::GameObject& root, LevelControl& map, const MapContent& m) {
  map.addCupText = &addSign(root, "AddCupSign", m.addCupSign);
  map.unlockCupText = &addSign(root, "UnlockCupSign", m.unlockCupSign);
  if (m.nextPortalSign) addSign(root, "NextPortalSign", *m.nextPortalSign);
  if (m.previousPortalSign) addSign(root, "PreviousPortalSign", *m.previousPortalSign);
}

void addCelebration(engine::GameObject& root, LevelControl& map, const MapContent& m) {
  auto& celebration = child(root, "Celebration", m.celebration);
  map._particleSystem = &celebration.addComponent<engine::ParticleEffect>();
}

// The in-scene ad board: a quad the placement paints its poster on.
void addAdBoard(engine::GameObject& root, LevelControl& map, const MapContent& m, int index) {
  auto& ads = child(root, "AdSurface", m.adSurface.pose.position, m.adSurface.pose.yaw);
  auto& quad = ads.addComponent<engine::ShapeRenderer>(
      engine::Shape::Quad, glm::vec3(m.adSurface.size, 0.0f), glm::vec4(0.95f, 0.95f, 0.9f, 1));
  quad.castShadow = false;
  // The board is lit from within: its poster reads in the shade as well.
  quad.color = {1.9f, 1.9f, 1.9f, 1};
  auto& placement = ads.addComponent<sdk::GadsmePlacement>();
  placement.placementId = "billboard-map" + std::to_string(index + 1);
  placement.size = m.adSurface.size;
  placement.surface = &quad;
  map.adsObject = &ads;
}

// The egg shop spots and the speed pads, each handed to its hook once built.
void addShops(engine::GameObject& root, const Build& b, LevelControl& map, const MapContent& m) {
  for (const auto& egg : m.eggs) {
    auto& o = addTrigger(root, egg.volume.name, egg.volume, "EggSpot",
                         glm::vec4(glm::vec3(egg.color), 0.6f));
    addEggSpot(o, egg);
    if (b.hooks.eggSpot) b.hooks.eggSpot(o, egg, map);
  }
  for (const auto& pad : m.speedPads) {
    auto& o = addTrigger(root, pad.volume.name, pad.volume, "SpeedPad", {0.2f, 0.9f, 1.0f, 0.5f});
    addSpeedPad(o, pad);
    if (b.hooks.speedPad) b.hooks.speedPad(o, pad, map);
  }
}

void buildMap(engine::World& world, Build& b, int index) {
  const SceneContent& scene = *b.content;
  const MapContent& m = scene.maps[static_cast<std::size_t>(index)];
  auto& root = world.createObject(m.name);
  LevelControl& map = addLevel(root, scene, index);
  b.maps.push_back(&map);
  addSolids(root, m);
  AIsControl& ais = addSpawnEndAndClimbPoints(root, map, m);
  MapNavMesh& navigation = addNavigation(world, root, scene, index);
  addClimbers(root, map, ais, navigation, m, index);
  addWaves(world, root, map, m, index);
  addPortals(root, m);
  addSigns(root, map, m);
  addCelebration(root, map, m);
  addAdBoard(root, map, m, index);
  addShops(root, b, map, m);
}

// Builds the player's body, the camera rig and PlayerControl. It needs the input handler, overlay
// and pets that buildSetup left in the record.
void buildPlayer(engine::World& world, Build& b) {
  const MapContent& first = b.content->maps.front();
  auto& o = world.createObject("Player");
  o.setTag("Player");
  // The player belongs to no map, because it moves between them. The first map's spawn therefore
  // has to be turned into world coordinates.
  o.transform().setPosition(first.toWorld(first.spawn.position));
  o.transform().setEulerAngles({0, first.spawn.yaw, 0});
  auto& body = o.addComponent<engine::CharacterBody>();
  // Set for the player only; the climbers get a brain and a boost limit in its place.
  body.humanDriven = true;
  o.addComponent<engine::Ragdoll>();
  auto& character = o.addComponent<Character>();
  auto& steer = o.addComponent<engine::CharacterInput>();
  // Pink: apart from every climber's colour at a glance.
  CharacterModel::Build(o, {1.0f, 0.45f, 0.68f, 1});

  // Three nested objects share the work: the rig stands at the target, the pivot is what the view
  // turns about, and the lens sits 2.5 above and 9 behind it, tilted by 12 degrees.
  auto& rig = world.createObject("CameraRig");
  rig.transform().setPosition(o.transform().position());
  auto& pivot = child(rig, "CameraPivot", glm::vec3(0.0f));
  auto& lens = child(pivot, "Main Camera", {0, 2.5f, -9});
  lens.transform().setLocalEulerAngles({12, 0, 0});
  lens.addComponent<engine::Camera>();
  auto& cam = rig.addComponent<CameraFollow>();
  cam.setTarget(&o.transform());
  cam.setPivot(&pivot.transform());
  cam.setOffset({0, 1.6f, 0});
  cam.isEditor = false;  // the settings slider acts on the camera
  // The provider outlives this function, so it copies the pointer and does not hold on to the
  // reference `b`.
  TouchInputHandler* touch = b.input;
  cam.setLookInputProvider([touch] {
    return touch ? touch->getVector2(engine::InputSource::kCamera) : glm::vec2(0.0f);
  });
  // Comes after the target, pivot and offset, so the camera starts from the finished setup.
  cam.OnReset();
  // Steering takes the camera's pivot as its reference and not the body, so the stick's directions
  // go with the view.
  steer.reference = &pivot.transform();
  steer.source = b.input;

  if (b.pets) {
    // Follow anchors behind the character (it faces +z): two beside, one between, two further
    // out, so five followers never stand in each other.
    static const glm::vec3 kSlots[] = {
        {-1.0f, 0, -1.6f}, {1.0f, 0, -1.6f}, {0, 0, -2.5f}, {-1.8f, 0, -3.0f}, {1.8f, 0, -3.0f}};
    int k = 0;
    for (const glm::vec3& at : kSlots)
      b.pets->posFollow.push_back(&child(o, "PetFollow" + std::to_string(k++), at).transform());
  }

  auto& control = world.createObject("PlayerControl").addComponent<PlayerControl>();
  control.curChar = &character;
  control.cam = &cam;
  control.blueScreen = b.blueScreen;
  control.input = b.input;
  b.player = &control;
}

// Has to follow the map steps and the player's: it copies the list of maps as it stands and binds
// the screen to objects those steps made.
void buildCatalogue(engine::World& world, Build& b) {
  auto& levels = world.createObject("Levels").addComponent<Levels>();
  levels._levels = b.maps;
  levels.defaulData = b.content->defaulData;
  if (b.hasScreen) {
    b.screen.BindScene(b.points, &levels, b.player);
    b.screen.BindPets(b.pets);
  }
}

}  // namespace

std::vector<engine::SceneManager::Step> GameScene::Steps(
    std::shared_ptr<const content::SceneContent> content, GameSceneHooks hooks) {
  // Each step holds a share of this record, so it lives until the last step is gone, although this
  // function returns before any of them runs.
  auto b = std::make_shared<Build>();
  b->content = std::move(content);
  b->hooks = std::move(hooks);
  std::vector<engine::SceneManager::Step> steps;
  steps.push_back([b](engine::World& w) { buildSetup(w, *b); });
  // Read through `b`, since the parameter `content` was moved from above. Three maps and a
  // decorate hook give 1 + 3 + 1 + 1 + 1 = 7 steps.
  for (std::size_t i = 0; i < b->content->maps.size(); ++i)
    steps.push_back([b, i](engine::World& w) { buildMap(w, *b, static_cast<int>(i)); });
  steps.push_back([b](engine::World& w) { buildPlayer(w, *b); });
  steps.push_back([b](engine::World& w) { buildCatalogue(w, *b); });
  // Comes last, so decoration finds the whole scene in place.
  if (b->hooks.decorate) steps.push_back([b](engine::World& w) { b->hooks.decorate(w); });
  return steps;
}

void GameScene::Register(engine::World& world, std::shared_ptr<const content::SceneContent> content,
                         GameSceneHooks hooks) {
  // The registered function keeps its own content and hooks and copies them into Steps on every
  // load. Each load thus starts with a fresh Build and holds no pointers to objects of an earlier
  // scene.
  world.scenes().registerScene(kBuildIndex, "Game",
                               [content = std::move(content), hooks = std::move(hooks)](
                                   engine::World&) { return Steps(content, hooks); });
}
