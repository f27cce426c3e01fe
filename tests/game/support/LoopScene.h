#pragma once

// A small world for the waves, the character life cycle and the climbers: one or more maps
// (LevelControl) running from x = 0 (spawn) to x = -300 (end) side by side along z, each with
// a floor, a wave controller and a climber group; the player's body and control; sound on a
// recording back end and the screens on a small tree of their own (ScreenTree), looked at after
// every frame.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Ragdoll.h"
#include "engine/store/MemoryStore.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/AIPosClimb.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/AiSmartBehaviour.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/CharacterModel.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/gameplay/WavesControl.h"
#include "game/services/AudioControl.h"
#include "tests/game/support/ScreenTree.h"
#include "tests/support/Stepping.h"

struct LoopScene {
  engine::MemoryStore store;
  engine::NullAudioBackend backend;
  engine::AudioClipLibrary clips;
  engine::World world;

  std::unique_ptr<ScreenTree> screens;
  UiManager* ui = nullptr;
  engine::GameObject* input = nullptr;
  AudioControl* sound = nullptr;
  Levels* levels = nullptr;
  std::vector<LevelControl*> maps;
  PlayerControl* player = nullptr;

  LoopScene() {
    world.setService<engine::Store>(&store);
    world.setService<engine::AudioBackend>(&backend);
    world.addSystem<engine::AnimationSystem>();

    auto& audio = world.createObject("AudioControl");
    audio.setActive(false);
    sound = &audio.addComponent<AudioControl>();
    sound->fxSource = &audio.addComponent<engine::AudioSource>();
    sound->footStepSource = &audio.addComponent<engine::AudioSource>();
    sound->footStepSource->setLoop(true);
    sound->run = &clips.add("run", 0.5);
    sound->ladder = &clips.add("ladder", 0.5);
    sound->footStepSource->setClip(sound->run);
    sound->die = &clips.add("die", 0.6);
    sound->wave = &clips.add("wave", 2.5);
    sound->jump = &clips.add("jump", 0.25);
    sound->jumpPad = &clips.add("jumpPad", 0.35);
    audio.setActive(true);

    screens = std::make_unique<ScreenTree>(world);
    ui = screens->ui;
    input = screens->input;
    world.createObject("PointControl").addComponent<PointControl>();
  }

  // A map with its floor (top at y = 0), spawn, end and wave controller; not yet in the
  // catalogue (call Catalogue once every map is made).
  LevelControl& Map(float waveSequence = 10, float waveNotice = 2) {
    int index = static_cast<int>(maps.size());
    auto& root = world.createObject("Map" + std::to_string(index + 1));
    root.transform().setPosition({0, 0, 60.0f * static_cast<float>(index)});
    auto& map = root.addComponent<LevelControl>();
    auto& floor = world.createObject("Ground", &root.transform());
    floor.setTag("Ground");
    floor.transform().setLocalPosition({-150, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().size = {340, 1, 40};
    auto& spawn = world.createObject("Spawn", &root.transform());
    spawn.transform().setLocalEulerAngles({0, -90, 0});
    map.posSpawn = &spawn.transform();
    auto& end = world.createObject("End", &root.transform());
    end.transform().setLocalPosition({-300, 0, 0});
    map.posEnd = &end.transform();
    auto& aisObject = world.createObject("Climbers", &root.transform());
    map.levelAis = &aisObject.addComponent<AIsControl>();
    auto& endPoint = end.addComponent<AIPosClimb>();
    endPoint.posTargetMove = &end.transform();
    map.levelAis->end = &endPoint;
    auto& wavesObject = world.createObject("Waves", &root.transform());
    map.wave = &wavesObject.addComponent<WavesControl>();
    map.wave->curLevel = index;
    map.wave->animator = &wavesObject.addComponent<engine::Animator>();
    LevelData tuning;
    tuning.maxPoint = 100.0f * static_cast<float>(index + 1);
    tuning.reachPoint = 10;
    tuning.waveSequence = waveSequence;
    tuning.waveNotice = waveNotice;
    defaults.push_back(tuning);
    maps.push_back(&map);
    return map;
  }

  // A character body standing at `feet` (world): engine body, ragdoll, the game's character and
  // its model. Climbers get a brain too.
  Character& Body(const std::string& name, glm::vec3 feet, bool climber,
                  engine::Transform* parent = nullptr) {
    auto& o = world.createObject(name, parent);
    o.transform().setPosition(feet);
    o.transform().setEulerAngles({0, -90, 0});
    o.addComponent<engine::CharacterBody>();
    o.addComponent<engine::Ragdoll>();
    if (climber) o.addComponent<AiSmartBehaviour>();
    auto& c = o.addComponent<Character>();
    CharacterModel::Build(o, glm::vec4(1.0f));
    return c;
  }

  Character& Player() {
    Character& body =
        Body("Player", maps.empty() ? glm::vec3(0.0f) : maps[0]->posSpawn->position(), false);
    body.body()->humanDriven = true;
    player = &world.createObject("PlayerControl").addComponent<PlayerControl>();
    player->curChar = &body;
    return body;
  }

  // A climber of map `m` at `feet` (map-local), respawning at its own spawn there.
  Character& Climber(int m, glm::vec3 feet) {
    LevelControl& map = *maps[static_cast<std::size_t>(m)];
    auto& spawn = world.createObject("ClimberSpawn", &map.transform());
    spawn.transform().setLocalPosition(feet);
    spawn.transform().setLocalEulerAngles({0, -90, 0});
    Character& c =
        Body("Climber", map.transform().position() + feet, true, &map.levelAis->transform());
    c.posSpawn = &spawn.transform();
    auto* brain = c.gameObject().getComponent<AiSmartBehaviour>();
    brain->InitRace(static_cast<int>(map.levelAis->ais.size()) + 1, m);
    map.levelAis->ais.push_back(brain);
    return c;
  }

  Levels& Catalogue() {
    auto& o = world.createObject("Levels");
    levels = &o.addComponent<Levels>();
    levels->_levels = maps;
    levels->defaulData = defaults;
    return *levels;
  }

  // One frame of `dt` seconds, then a look at the screens.
  void step(double dt) {
    world.step(dt);
    screens->Look();
  }
  void Step(int frames = 1) { tide_test::stepSeconds(*this, frames / 60.0); }
  void Seconds(double s) { tide_test::stepSeconds(*this, s); }

  std::vector<LevelData> defaults;
};
