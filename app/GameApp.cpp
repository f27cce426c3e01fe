#include "app/GameApp.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "app/ContentLocator.h"
#include "app/SessionIds.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/input/InputSource.h"
#include "engine/log/LogFile.h"
#include "engine/log/StderrEcho.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/SqliteStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/util/Json.h"
#include "engine/util/TextFile.h"
#include "game/content/SceneContentLoader.h"
#include "game/economy/PetData.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneDecorations.h"
#include "game/services/NotificationTexts.h"
#include "game/services/StorePageSettings.h"
#include "game/startup/LoadingSceneBuilder.h"
#include "game/ui/PlayScreen.h"
#include "sdk/ads/AdStandIns.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "sdk/ads/UiAdPresenter.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/attribution/AdjustSdk.h"
#include "sdk/device/RecordingUrlOpener.h"
#include "sdk/device/SimulatedDeviceClock.h"
#include "sdk/device/SystemDeviceClock.h"
#include "sdk/gadsme/GadsmeSdk.h"
#include "sdk/notifications/LocalNotifications.h"
#include "sdk/remote/RemoteConfig.h"
#include "sdk/remote/RemoteConfigProfile.h"
#include "sdk/review/ReviewService.h"
#include "sdk/social/SocialSdk.h"

namespace {

// Whether a file can be made in `dir`: a folder that exists but refuses writes would otherwise
// play a whole session whose progress goes nowhere.
bool canWriteIn(const std::string& dir, std::string* why) {
  const std::filesystem::path probe =
      std::filesystem::path(dir) / (".tiderun-write-test-" + std::to_string(::getpid()));
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  const bool written = std::fputs("ok", f) >= 0;
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  if (!written || !closed) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  return true;
}

std::string sessionHeader(const CommandLine& o) {
  std::time_t now = std::time(nullptr);
  char when[32] = "";
  std::tm utc{};
  if (gmtime_r(&now, &utc)) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(when) + (o.headless ? " headless" : "") + " seed " + std::to_string(o.seed);
}

}  // namespace

GameApp::GameApp(CommandLine options) : options_(std::move(options)) {}

GameApp::~GameApp() {
  if (world_ && !quit_) quit();
}

// Every content file the app reads before it writes anything.
struct GameApp::Startup {
  std::shared_ptr<content::SceneContent> scene = std::make_shared<content::SceneContent>();
  std::shared_ptr<PetsData> pets = std::make_shared<PetsData>();
  std::shared_ptr<PlayScreenLayouts> layouts = std::make_shared<PlayScreenLayouts>();
  sdk::RemoteConfigProfile remoteProfile;
  sdk::ReviewProfile review;
  NotificationTexts notificationTexts;
  sdk::NotificationProfile notifications;
  SceneDecorations decorations;
  std::string decorationsWarning;
  sdk::GadsmeProfile inScene;
  StorePageSettings storePage;
  std::string storePageWarning;
};

namespace {

// Every egg draws pets the catalogue holds.
bool checkEggPets(const content::SceneContent& scene, const PetsData& pets, std::string& why) {
  for (std::size_t m = 0; m < scene.maps.size(); ++m)
    for (std::size_t e = 0; e < scene.maps[m].eggs.size(); ++e)
      for (std::size_t k = 0; k < scene.maps[m].eggs[e].id.size(); ++k)
        if (!pets.Has(scene.maps[m].eggs[e].id[k])) {
          why = "content/scene/maps.json: maps[" + std::to_string(m) + "].eggs[" +
                std::to_string(e) + "].id[" + std::to_string(k) + "]: pet " +
                std::to_string(scene.maps[m].eggs[e].id[k]) + " is not in the catalogue (" +
                std::to_string(pets.size()) + " pets)";
          return false;
        }
  return true;
}

}  // namespace

bool GameApp::init(std::string* error, bool forPerson) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  if (!locateContent(error)) return false;
  const std::string& content = options_.contentDir;
  if (!std::filesystem::is_directory(content))
    return fail("content folder '" + content + "' not found");
  // Content first: a broken file stops here, before anything is written.
  std::string why;
  Startup loaded;
  if (!loadContent(loaded, why)) return fail(why);
  if (!openDataDir(why)) return fail(why);

  openWorld();
  if (!installAds(forPerson, why)) return fail(why);
  seedAndClock(forPerson);
  engine::World& w = *world_;
  if (!loaded.storePageWarning.empty()) w.log().warning(loaded.storePageWarning);
  if (!loaded.decorationsWarning.empty()) w.log().warning(loaded.decorationsWarning);
  openRecords(forPerson);
  installSystems();
  installServices(forPerson, loaded);
  registerScenes(loaded);
  if (!w.scenes().loadScene(LoadingSceneBuilder::kBuildIndex))
    return fail("the loading scene cannot be built");
  return true;
}

bool GameApp::locateContent(std::string* error) {
  if (!options_.contentDir.empty()) return true;
  std::error_code cwd;
  auto found = ContentLocator::find(ContentLocator::executablePath(nullptr),
                                    std::filesystem::current_path(cwd).string(), error);
  if (!found) return false;
  options_.contentDir = *found;
  return true;
}

bool GameApp::loadContent(Startup& c, std::string& why) {
  const std::string& content = options_.contentDir;
  if (!content::SceneContentLoader::load(content, *c.scene, why)) return false;
  // A baked mesh of other content is stale by its hash, so the default folder is safe for any.
  c.scene->bakedNavigation =
      options_.bakedNavigation.empty()
          ? ContentLocator::bakedNavigation(ContentLocator::executablePath(nullptr))
          : options_.bakedNavigation;
  if (!PetsData::Load(content, *c.pets, why)) return false;
  if (!checkEggPets(*c.scene, *c.pets, why)) return false;
  if (!PlayScreenLayouts::Load(content, *c.layouts, why)) return false;
  if (!sdk::RemoteConfigProfile::load(content + "/sdk/remote_config.json", content, c.remoteProfile,
                                      why))
    return false;
  if (!options_.remoteConfig.empty()) c.remoteProfile.source = options_.remoteConfig;
  if (!sdk::ReviewProfile::Load(content + "/sdk/review.json", c.review, why)) return false;
  if (!NotificationTexts::Load(content, c.notificationTexts, why)) return false;
  if (!sdk::NotificationProfile::Load(content + "/sdk/notifications.json", c.notifications, why))
    return false;
  // The decorations are for the eye alone: a broken file leaves the built-in ones.
  if (!SceneDecorations::Load(content, c.decorations, c.decorationsWarning))
    c.decorationsWarning += "; the built-in decorations are used";
  if (!sdk::GadsmeProfile::Load(content + "/sdk/gadsme.json", c.inScene, why)) return false;
  // A broken store page file leaves the built-in application identifier.
  StorePageSettings::Load(content + "/settings/store.json", c.storePage, c.storePageWarning);
  return engine::loadSoundRecipes(content + "/audio/sounds.json", sounds_, why);
}

bool GameApp::openDataDir(std::string& why) {
  dataDir_ = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (!std::filesystem::is_directory(dataDir_)) {
    why = "data folder '" + dataDir_ + "' cannot be made";
    return false;
  }
  if (!canWriteIn(dataDir_, &why)) {
    why = "data folder '" + dataDir_ + "' cannot be written: " + why;
    return false;
  }
  return true;
}

void GameApp::openWorld() {
  world_ = std::make_unique<engine::World>();
  engine::World& w = *world_;
  // Faults speak without --verbose: warnings and errors on stderr, every line in the log file.
  echo_ = std::make_unique<engine::StderrEcho>(w.log(), options_.verbose,
                                               [&w] { return w.time().unscaledTime; });
  std::string logError;
  logFile_ = engine::LogFile::open(logPath(), w.log(), sessionHeader(options_), &logError);
  if (!logFile_) w.log().warning(logError);
}

bool GameApp::installAds(bool forPerson, std::string& why) {
  engine::World& w = *world_;
  // Ads show as screens a person closes, or headless as the profile's simulated user decides.
  sdk::AdPresenter* presenter = nullptr;
  if (forPerson)
    presenter = &w.emplaceService<sdk::UiAdPresenter>(w);
  else
    presenter = &w.emplaceService<sdk::HeadlessAdPresenter>(w);
  w.setService<sdk::AdPresenter>(presenter);
  presenter_ = presenter;
  if (sdk::InstallAdStandIns(w, options_.contentDir, options_.adsProfile, *presenter, &why))
    return true;
  // The log's listeners leave it before the world that owns it goes.
  logFile_.reset();
  echo_.reset();
  world_.reset();
  return false;
}

void GameApp::seedAndClock(bool forPerson) {
  engine::World& w = *world_;
  // A person's game draws differently every time it starts (the eggs, the pop-ups' places);
  // headless, and with --seed, a session plays again as it did.
  const bool clockSeed = forPerson && !options_.seedGiven;
  w.random().seed(clockSeed ? static_cast<std::uint64_t>(
                                  std::chrono::system_clock::now().time_since_epoch().count())
                            : options_.seed);
  w.time().maximumDeltaTime = 1.0 / 3.0;
}

void GameApp::openRecords(bool forPerson) {
  engine::World& w = *world_;
  store_ = engine::SqliteStore::open(dataDir_ + "/store.db", w.log());
  eventLog_ = std::make_unique<sdk::EventLog>(dataDir_ + "/events.jsonl");
  if (!eventLog_->ok()) w.log().error(eventLog_->error() + "; this session's events are not kept");
  eventLog_->beginSession(
      NewSessionId(options_.seed),
      {[&w] { return w.time().time; }, [&w] { return w.time().unscaledTime; }, WallClockSeconds()},
      {{"user", PseudoUserId(dataDir_)}, {"seed", options_.seed}, {"headless", !forPerson}});
  w.setService<engine::Store>(store_.get());
}

void GameApp::installSystems() {
  engine::World& w = *world_;
  // Systems: physics first in the fixed step; tweens and animation in the frame phase.
  engine::PhysicsWorld::install(w);
  w.addSystem<engine::TweenSystem>(w);
  w.addSystem<engine::AnimationSystem>();
  w.addSystem<engine::UiEventSystem>(w);

  auto& clips = w.emplaceService<engine::AudioClipLibrary>();
  for (const auto& r : sounds_) clips.add(r.name, r.duration);
  w.emplaceService<engine::NullAudioBackend>();
  w.setService<engine::AudioBackend>(w.service<engine::NullAudioBackend>());
  w.emplaceService<engine::InputSource>();
}

void GameApp::installServices(bool forPerson, Startup& c) {
  engine::World& w = *world_;
  if (forPerson) {
    w.setService<sdk::DeviceClock>(&w.emplaceService<sdk::SystemDeviceClock>());
  } else {
    // Headless the device's clock runs with the simulated real time, from the launch's time.
    engine::World* clockWorld = &w;
    w.setService<sdk::DeviceClock>(&w.emplaceService<sdk::SimulatedDeviceClock>(
        sdk::SystemDeviceClock().now(), [clockWorld] { return clockWorld->time().unscaledTime; }));
  }
  w.setService<sdk::LocalNotifications>(&w.addSystem<sdk::LocalNotifications>(
      w, c.notifications, dataDir_ + "/notifications.json", eventLog_.get()));
  w.setService<sdk::GadsmeSdk>(&w.addSystem<sdk::GadsmeSdk>(w, c.inScene));
  w.emplaceService<sdk::RecordingUrlOpener>(&w.log());
  w.setService<sdk::UrlOpener>(w.service<sdk::RecordingUrlOpener>());
  w.emplaceService<sdk::Analytics>(eventLog_.get());
  w.emplaceService<sdk::AdjustSdk>(eventLog_.get());
  w.emplaceService<sdk::RemoteConfig>(w, c.remoteProfile);
  w.emplaceService<sdk::SocialSdk>(w, sdk::SocialSdkProfile{}, eventLog_.get());
  w.emplaceService<sdk::ReviewService>(w, c.review);
}

void GameApp::registerScenes(Startup& c) {
  engine::World& w = *world_;
  LoadingSceneBuilder::Register(w, options_.contentDir, c.storePage,
                                std::move(c.notificationTexts));
  GameSceneHooks hooks;
  hooks.screen = c.layouts;
  hooks.pets = c.pets;
  hooks.decorate = [decorations = c.decorations](engine::World& world) {
    decorations.Apply(world);
  };
  GameScene::Register(w, std::move(c.scene), std::move(hooks));
}

void GameApp::step(double realDeltaSeconds) {
  if (!world_) return;
  // Looked at between frames: the ad went up during the last frame (after the game had marked
  // it as showing), or closed during it.
  const bool up = presenter_ && presenter_->presenting();
  if (up != covered_) {
    covered_ = up;
    deliver();
  }
  world_->step(realDeltaSeconds);
}

void GameApp::pause(bool paused) {
  hostPaused_ = paused;
  deliver();
}

void GameApp::focus(bool focused) {
  hostFocused_ = focused;
  deliver();
}

void GameApp::deliver() {
  if (!world_ || quit_) return;
  const bool paused = hostPaused_ || covered_;
  const bool focused = hostFocused_ && !covered_;
  if (focused_ && !focused) {
    focused_ = false;
    world_->applicationFocus(false);
  }
  if (paused != paused_) {
    paused_ = paused;
    // A paused app gets no frames on a phone; ours still gets real time for the ad screens.
    world_->time().suspended = paused;
    // A paused app is silent on a phone too; the sound picks up where it was.
    if (auto* audio = world_->service<engine::AudioBackend>()) audio->setPaused(paused);
    world_->applicationPause(paused);
    if (paused && store_) store_->sync();
  }
  if (!focused_ && focused) {
    focused_ = true;
    world_->applicationFocus(true);
  }
}

void GameApp::quit() {
  if (!world_ || quit_) return;
  quit_ = true;
  world_->applicationQuit();
  if (store_) store_->flush();
  if (eventLog_) {
    eventLog_->endSession({{"frames", world_->time().frameCount}});
    eventLog_->flush();
  }
  world_->shutdown();
}
