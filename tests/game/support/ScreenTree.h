#pragma once

// The screens a UiManager drives, as a small tree of their own: the wave and level notices
// (with the level's text), the wins banner (with its text), the not-enough notice, the touch
// controls and the died screen, all hidden but the touch controls, and the UiManager wired to
// them. Tests read what a player would see on it, and can keep a record of what changed on it,
// with the real time of each change.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/gameplay/UiManager.h"
#include "game/ui/PopupEnd.h"

class ScreenTree {
 public:
  struct Change {
    std::string what;
    double realTime;
  };

  UiManager* ui = nullptr;
  engine::GameObject* noticeWave = nullptr;
  engine::GameObject* noticeLevel = nullptr;
  engine::Text* levelText = nullptr;
  engine::GameObject* winsBanner = nullptr;
  engine::Text* winsText = nullptr;
  engine::GameObject* notEnough = nullptr;
  engine::GameObject* input = nullptr;
  engine::GameObject* died = nullptr;
  std::vector<Change> changes;

  explicit ScreenTree(engine::World& world) : world_(&world) {
    auto& root = world.createObject("UiManager");
    ui = &root.addComponent<UiManager>();
    noticeWave = &Hidden("NoticeWave", root);
    noticeLevel = &Hidden("NoticeWaveLevel", root);
    levelText =
        &world.createObject("Level", &noticeLevel->transform()).addComponent<engine::Text>();
    winsBanner = &Hidden("AddCupsWin", root);
    winsText = &world.createObject("AddCupsWinText", &winsBanner->transform())
                    .addComponent<engine::Text>();
    notEnough = &Hidden("NotEnough", root);
    input = &world.createObject("Input", &root.transform());
    died = &Hidden("PopupDied", root);
    ui->NoticeWave = noticeWave;
    ui->NoticeWaveLevel = noticeLevel;
    ui->Level = levelText;
    ui->addCupsWin = &winsBanner->addComponent<engine::CanvasGroup>();
    ui->addCupsWinText = winsText;
    ui->notEnough = notEnough;
    ui->input = input;
    ui->popupDied = &died->addComponent<PopupEnd>();
    seen_ = Now();
  }

  static bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

  // Records what a player would see change since the last look: "wave on", "wave off",
  // "level N on" (N read off the notice), "level off", "wins N" (off the banner), "not enough",
  // "input on", "input off", "died open", "died close". Call after every frame to keep the
  // record (the scenes that keep one do).
  void Look() {
    State now = Now();
    const double t = world_->time().unscaledTime;
    auto note = [&](bool before, bool after, std::string on, std::string off) {
      if (before == after) return;
      std::string what = after ? std::move(on) : std::move(off);
      if (!what.empty()) changes.push_back({what, t});
    };
    note(seen_.wave, now.wave, "wave on", "wave off");
    note(seen_.level, now.level, "level " + LevelOnNotice() + " on", "level off");
    note(seen_.wins, now.wins, "wins " + WinsOnBanner(), "");
    note(seen_.notEnough, now.notEnough, "not enough", "");
    note(seen_.input, now.input, "input on", "input off");
    note(seen_.died, now.died, "died open", "died close");
    seen_ = now;
  }

  std::vector<std::string> What() const {
    std::vector<std::string> out;
    for (const auto& c : changes) out.push_back(c.what);
    return out;
  }
  // The changes from the `from`-th on.
  std::vector<std::string> WhatSince(std::size_t from) const {
    std::vector<std::string> all = What();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  const Change* Find(const std::string& what) const {
    for (const auto& c : changes)
      if (c.what == what) return &c;
    return nullptr;
  }
  // The number on the level notice ("LEVEL 7" reads "7").
  std::string LevelOnNotice() const {
    const std::string& t = levelText->text;
    return t.rfind("LEVEL ", 0) == 0 ? t.substr(6) : t;
  }
  // The number of cups on the wins banner ("You got +3 Wins" reads "3").
  std::string WinsOnBanner() const {
    const std::string& t = winsText->text;
    const std::string head = "You got +", tail = " Wins";
    if (t.rfind(head, 0) != 0 || t.size() < head.size() + tail.size()) return t;
    return t.substr(head.size(), t.size() - head.size() - tail.size());
  }

 private:
  struct State {
    bool wave, level, wins, notEnough, input, died;
  };
  State Now() const {
    return {Shown(noticeWave), Shown(noticeLevel), Shown(winsBanner),
            Shown(notEnough),  Shown(input),       Shown(died)};
  }
  engine::GameObject& Hidden(const std::string& name, engine::GameObject& root) {
    auto& o = world_->createObject(name, &root.transform());
    o.setActive(false);
    return o;
  }

  engine::World* world_;
  State seen_{};
};
