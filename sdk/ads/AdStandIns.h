#pragma once

#include <optional>
#include <string>

namespace engine {
class World;
}

namespace sdk {

class AdPresenter;
class AdmobSdk;
class MaxSdk;

// The advertising network stand-ins of a session, as services of its world.
struct AdStandIns {
  MaxSdk* max = nullptr;
  AdmobSdk* admob = nullptr;
};

// Reads the profiles <contentDir>/sdk/max.json and <contentDir>/sdk/admob.json; `overrideFile`
// (may be empty) replaces either with its "max" or "admob" member (a network it leaves out keeps
// its content profile). Registers sdk::MaxSdk and sdk::AdmobSdk (owned by the world) and
// `presenter` (not owned; must outlive the world's objects) as services of `world`. Answers
// nullopt, with the file and the fault in `error`, when a profile cannot be read.
std::optional<AdStandIns> InstallAdStandIns(engine::World& world, const std::string& contentDir,
                                            const std::string& overrideFile, AdPresenter& presenter,
                                            std::string* error = nullptr);

}  // namespace sdk
