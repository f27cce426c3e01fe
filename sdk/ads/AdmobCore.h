#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdNetworkProfile.h"
#include "sdk/ads/AdPresenter.h"

namespace engine {
class World;
}

namespace sdk {

// What the AdMob stand-in's ad objects share with it. Ads hold it weakly: once the SDK object
// is gone, their calls do nothing and no event is raised.
struct AdmobCore {
  engine::World& world;
  AdPresenter& presenter;
  AdNetworkProfile profile;
  bool initialized = false;
  int nextResponse = 1;

  std::string newResponseId() { return "resp-" + std::to_string(nextResponse++); }
};

// Runs fn after `seconds` of real time (0: in this frame's delayed-call phase or the next
// frame's), provided both the SDK and `owner` still exist then.
template <class Owner>
void admobLater(const std::shared_ptr<AdmobCore>& core, const std::shared_ptr<Owner>& owner,
                double seconds, std::function<void(Owner&)> fn);
// Runs fn at the start of the next frame, under the same condition.
template <class Owner>
void admobNextFrame(const std::shared_ptr<AdmobCore>& core, const std::shared_ptr<Owner>& owner,
                    std::function<void(Owner&)> fn);

}  // namespace sdk

#include "engine/core/World.h"

namespace sdk {

template <class Owner>
void admobLater(const std::shared_ptr<AdmobCore>& core, const std::shared_ptr<Owner>& owner,
                double seconds, std::function<void(Owner&)> fn) {
  std::weak_ptr<AdmobCore> weakCore = core;
  std::weak_ptr<Owner> weakOwner = owner;
  core->world.after(seconds, [weakCore, weakOwner, fn = std::move(fn)] {
    auto c = weakCore.lock();
    auto o = weakOwner.lock();
    if (c && o) fn(*o);
  });
}

template <class Owner>
void admobNextFrame(const std::shared_ptr<AdmobCore>& core, const std::shared_ptr<Owner>& owner,
                    std::function<void(Owner&)> fn) {
  std::weak_ptr<AdmobCore> weakCore = core;
  std::weak_ptr<Owner> weakOwner = owner;
  core->world.mainThread().post([weakCore, weakOwner, fn = std::move(fn)] {
    auto c = weakCore.lock();
    auto o = weakOwner.lock();
    if (c && o) fn(*o);
  });
}

}  // namespace sdk
