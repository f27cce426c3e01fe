// Desktop frames per second: the whole game (loading scene, then the default game scene with the
// scripted player at the touch controls) in an off-screen GL window at 1280x720 and 640x360,
// and at 1280x720 again with five pets following the player. One iteration
// is one frame as the window runs it: a game step of 1/60 s, the 3D scene, the signs and the UI
// drawn, the buffers swapped, and the GL waited for (a software renderer draws on its own
// threads, so without the wait the figure would leave out most of the drawing).
//
// cpu_ms is the process's processor time a frame, every thread's: a software renderer's drawing
// threads included, and less swayed than the wall-clock figures by other work on a shared machine.
//
// Pin it to two cores to compare figures: taskset -c 0,1 build/bench/bench_desktop
// SDL's offscreen driver is used unless SDL_VIDEODRIVER says otherwise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/ScriptedPlayer.h"
#include "engine/ui/UiEventSystem.h"
#include "game/economy/Pet.h"
#include "game/economy/PetsControl.h"
#include "platform/desktop/DesktopHost.h"

namespace {

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_DesktopFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int pets = static_cast<int>(state.range(2));
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto data =
      std::filesystem::temp_directory_path() / ("tide_bench_desktop_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);

  platform::DesktopHost host;
  platform::DesktopHost::Options o;
  o.width = width;
  o.height = height;
  o.visible = false;
  o.fontPath = std::string(TIDE_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf";
  o.skinPath = std::string(TIDE_SOURCE_DIR) + "/content/ui/skin.json";
  std::string error;
  if (!host.open(o, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CommandLine c;
  c.dataDir = data.string();
  c.contentDir = std::string(TIDE_SOURCE_DIR) + "/content";
  GameApp app(c);
  if (!app.init(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::World& world = app.world();
  auto& botObject = world.createObject("ScriptedPlayer");
  world.dontDestroyOnLoad(botObject);
  botObject.addComponent<ScriptedPlayer>();
  auto* ui = world.system<engine::UiEventSystem>();

  double gameSeconds = 0, renderSeconds = 0;
  auto frame = [&] {
    auto t0 = std::chrono::steady_clock::now();
    host.window().pumpEvents({});
    if (ui) ui->setScreenSize({static_cast<float>(width), static_cast<float>(height)});
    app.step(1.0 / 60.0);
    auto t1 = std::chrono::steady_clock::now();
    host.render(world, platform::cameraView(world), {});
    host.window().swap();
    host.window().finish();
    auto t2 = std::chrono::steady_clock::now();
    gameSeconds += std::chrono::duration<double>(t1 - t0).count();
    renderSeconds += std::chrono::duration<double>(t2 - t1).count();
  };
  // Start-up and the first seconds of play are not counted: the figure is the game scene's.
  for (int i = 0; i < 60 * 15 && !world.quitting(); ++i) frame();
  if (world.scenes().activeSceneIndex() != 1) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  // Every pet of the catalogue collected and the best ones following, as many as there are slots.
  if (pets > 0 && PetsControl::instance) {
    PetsControl& control = *PetsControl::instance;
    for (int id = 0; id < control.CatalogueSize(); ++id) control.AddPet(id);
    control.EquipBest();
    for (int i = 0; i < 60; ++i) frame();  // the followers catch up
  }
  gameSeconds = renderSeconds = 0;
  const double cpu0 = processSeconds();
  for (auto _ : state) frame();
  const double cpuSeconds = processSeconds() - cpu0;
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["game_ms"] = frames > 0 ? gameSeconds / frames * 1e3 : 0;
  state.counters["cpu_ms"] = frames > 0 ? cpuSeconds / frames * 1e3 : 0;
  state.counters["draw_ms"] = frames > 0 ? renderSeconds / frames * 1e3 : 0;
  state.counters["shapes"] = host.scene().drawnShapes();
  state.counters["ui"] = host.ui().drawnElements();
  state.counters["followers"] = static_cast<double>(world.findObjectsOfType<Pet>().size());
  app.quit();
  std::filesystem::remove_all(data);
}

BENCHMARK(BM_DesktopFrame)
    ->ArgNames({"w", "h", "pets"})
    ->Args({1280, 720, 0})
    ->Args({640, 360, 0})
    ->Args({1280, 720, 5})
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
