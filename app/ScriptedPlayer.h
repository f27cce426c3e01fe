#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"

namespace engine {
class CharacterBody;
class CharacterInput;
class GameObject;
class InputSource;
class NavMesh;
}  // namespace engine
class AIPosClimb;
class Character;
class LevelControl;
class PetShop;
class PopupClaim;
class PopupSetting;
class SliderPro;
class TouchInputHandler;
class TriggerAds;
class TriggerPetShop;

// A scripted player for headless sessions. It plays the game scene the way a person does,
// through the touch controls and the screens' buttons only: it steers the joystick along the
// current map's navigation mesh towards the end portal, taps the jump button when it is stuck
// or leaves a wall, runs to the nearest climbing point and climbs above the wave once a wave
// is announced, answers the died screen (respawn, or resume where it fell in a wave), the
// unlock screen (go now when the cups suffice, else a rewarded unlock when one is ready, else
// no thanks) and the rating prompt, and now and then takes the rewarded speed button. With
// pets owned it now and then opens the inventory, equips the best, sometimes equips or deletes
// a copy, and closes it. At a
// map's spawn it turns back to the portals of the map chain behind it: into the next-map
// portal while a higher map is unlocked (every launch starts on the first map), now and then
// into the previous-map portal; a map it walked back to it plays to its end first. It keeps
// its hands off while an advertisement or its lead-in overlay is on screen and while the
// controls are hidden.
//
// Put it on an object that survives scene loads, before the game scene exists: it waits for
// the game scene's PlayerControl, Levels and UiManager. Its choices come from its own random
// source (`seed`), so a session with the same seed plays the same way.
class ScriptedPlayer : public engine::Component {
 public:
  // What the player did and went through, for the session summary.
  struct Tally {
    int deathsWave = 0;       // deaths in a wave
    int deathsFall = 0;       // deaths by falling off the map
    int deathsUnderAd = 0;    // deaths first seen while a full-screen ad was on screen
    int respawns = 0;         // died screen answered with respawn
    int resumes = 0;          // died screen answered with resume
    int portalMoves = 0;      // moves between maps through the next- and previous-map portals
    int unlockGoNow = 0;      // unlock screen answered with go now
    int unlockRewarded = 0;   // rewarded unlocks asked for
    int unlockDeclined = 0;   // unlock screen answered with no thanks (or continue)
    int speedButtons = 0;     // rewarded speed button taps
    int ratingsAnswered = 0;  // rating prompts answered
    int climbs = 0;           // climbs started to escape a wave
    int highestMap = 0;       // highest map number (1-based) the player stood on; 0 before play
    int inventoryOpened = 0;  // pet inventory openings
    int petsEquipBest = 0;    // Equip Best presses
    int petsEquipped = 0;     // single copies equipped with the Equip button
    int petsDeleted = 0;      // copies deleted
    int eggsBought = 0;       // eggs bought with cups
    int eggsRewarded = 0;     // eggs hatched by a rewarded ad
    int speedPads = 0;        // walks onto a speed pad
    int settingsOpened = 0;   // settings popup openings
  };

  std::uint64_t seed = 1;  // set before the first frame (read at start)

  const Tally& tally() const { return tally_; }

  void start() override;
  void update() override;

 private:
  enum class Mode { Run, SeekClimb, Climb, Hold, GoBack, GoNext, GoEgg, GoPad };

  // The game scene's parts this frame; false while there is no game scene.
  bool bind();
  void observe();
  bool adOnScreen() const;
  bool answerScreens();
  bool answerDied();
  bool answerUnlock();
  bool answerRate();
  // Waits a random delay of real time after a screen first shows, then answers true once.
  bool reactTo(const void* screen, double minDelay, double maxDelay);
  // Takes `answer` as the screen's answer and tries it; it is tried again on later frames
  // until it reports that its button took the press. Both answer true (the screen is handled).
  bool give(std::function<bool()> answer);
  bool retryAnswer();
  void maybeTakeSpeed();
  // With pets owned, now and then opens the inventory.
  void maybeOpenInventory();
  // The open inventory: a step or two (equip best, equip one copy, delete a spare copy), then
  // close.
  bool answerInventory();
  // At the spawn: now and then sets off for the map's egg (to buy it when the cups suffice,
  // else now and then for the free egg; not at a speed too high to stop in it), its speed pad,
  // or both, the egg first.
  void maybeWalkToSpot(const LevelControl& map, glm::vec3 pos, double now);
  // A walk to a spot is over: on to the pad when one is next, else where the player was going.
  void leaveSpot();
  // On to the egg, letting go of the stick where the glide ends in its middle.
  void walkIntoEgg(glm::vec3 pos, glm::vec3 egg);
  // Standing (not gliding through) in the middle of the egg walked to.
  bool standsInEgg(glm::vec3 pos) const;
  // The shop open: buy (cups, else now and then the rewarded button), then close it.
  bool answerShop();
  // The claim popup: claim once the pet has been revealed.
  bool answerClaim();
  // Once a session, a while into it: the settings, a slider dragged, closed again.
  void maybeOpenSettings();
  bool answerSettings();
  PopupSetting* settingsPopup();
  // Drags a settings slider from its value to `to` with the pointer, as a finger does.
  void dragSlider(SliderPro& slider, float to);
  // One frame of moving about, in the order below.
  void play();
  // A wave announced: off to a climbing point (or stay on a tower top); gone by: walk on.
  void watchWave(const LevelControl& map, glm::vec3 pos, double now);
  void releaseJumpWhenDue(double now);
  void hopOverMud();
  // While escaping a wave, the frame's moves; false when running (nothing done).
  bool escapeWave(const LevelControl& map, glm::vec3 pos, double now);
  void seekClimb(const LevelControl& map, glm::vec3 pos, double now);
  void climbAboveWave(const LevelControl& map, glm::vec3 pos, double now);
  // On a tower top after a wave: off its far side; false when not up there.
  bool walkOffTower(const LevelControl& map, glm::vec3 pos);
  // To the portal walked to, else through the end portal.
  void runToGoal(const LevelControl& map, glm::vec3 pos);
  // A wave is announced, or sweeping and not yet past `pos`.
  bool waveThreat(const LevelControl& map, glm::vec3 pos) const;
  bool waveSweeping(const LevelControl& map) const;
  // The sweeping wave has not yet gone by `pos`.
  bool waveComing(const LevelControl& map, glm::vec3 pos) const;
  AIPosClimb* pickClimb(const LevelControl& map, glm::vec3 pos) const;
  // Standing on top of a tower, above the highest wave.
  bool onHighGround(glm::vec3 pos) const;
  // At the spawn: sets off for the next-map or the previous-map portal when it wants to.
  void maybeWalkToPortal(const LevelControl& map, glm::vec3 pos, double now);
  // Steers towards `goal` along the map's mesh (straight when it has no path).
  void steerTowards(glm::vec3 pos, glm::vec3 goal);
  void steer(glm::vec3 worldDirection);
  void setStick(glm::vec2 stick);
  void releaseControls();
  void tapJump();
  void checkStuck(glm::vec3 pos);
  engine::NavMesh* meshOf(const LevelControl& map) const;
  // Where the current map's portals stand (world), looked up once per map.
  struct Portals {
    const LevelControl* map = nullptr;
    std::optional<glm::vec3> end, next, previous;
  };
  const Portals& portalsOf(const LevelControl& map);

  engine::Random random_;
  Tally tally_;
  Mode mode_ = Mode::Run;

  // The player's parts, looked up again when the character or its input changes.
  Character* character_ = nullptr;
  engine::CharacterBody* body_ = nullptr;
  engine::CharacterInput* steer_ = nullptr;
  TouchInputHandler* touch_ = nullptr;
  engine::InputSource* input_ = nullptr;

  // Observation.
  bool wasDying_ = false;
  int lastIndex_ = -1;
  int lastUnlocked_ = -1;
  Mode walk_ = Mode::Run;  // GoBack or GoNext while a walk to a portal is under way
  bool cameBack_ = false;  // on a map walked back to, not yet finished

  // Screens.
  const void* screen_ = nullptr;  // the screen being answered
  double screenSeen_ = 0;         // real time it was first seen
  double screenDelay_ = 0;
  double answeredAt_ = 0;  // real time of the last answer
  bool screenAnswered_ = false;
  double rewardedAskedAt_ = -1;  // real time of the last rewarded unlock asked for
  bool lastDeathFall_ = false;
  bool resumeChoice_ = false;
  std::function<bool()> answer_;  // chosen for the screen on show, not yet taken

  // Movement.
  AIPosClimb* climb_ = nullptr;
  double modeSince_ = 0;
  bool leavingTop_ = false;  // walking off the top of a tower
  std::vector<glm::vec3> path_;
  std::size_t corner_ = 0;
  glm::vec3 pathGoal_{0.0f};
  double nextPath_ = 0;
  glm::vec3 stuckFrom_{0.0f};
  double stuckCheck_ = 0;
  int stuckCount_ = 0;
  double jumpUntil_ = -1;
  double sidestepUntil_ = -1;
  glm::vec3 sidestep_{0.0f};
  Portals portals_;
  double nextSpeedButton_ = 0;
  double nextInventory_ = 0;
  // Spots and settings.
  TriggerPetShop* egg_ = nullptr;  // the egg walked to
  TriggerAds* pad_ = nullptr;      // the pad walked to
  bool padStepOff_ = false;        // stepping off the pad, to step onto it again
  bool gliding_ = false;           // let go of the stick to come to a stop in the egg
  int padVisits_ = 0;              // offers taken on this walk
  bool eggRewarded_ = false;       // the egg was asked for by a rewarded ad
  bool eggDone_ = false;           // bought (or asked for) on this visit: close the shop next
  double nextSpot_ = 0;            // game time after which a walk to a spot may start
  double spotSince_ = 0;           // game time the walk to a spot started
  double settingsAt_ = 0;          // game time of the session's settings visit
  bool settingsDone_ = false;
  PopupSetting* settings_ = nullptr;  // looked up once per game scene
  int inventorySteps_ = 0;            // actions left before the open inventory is closed
  double lastGoBack_ = -1e9;
};
