/*
 * Plays an ad service on the game's frames: frameStep advances an internal clock and, once Init
 * has been called, moves each active placement and a single audio slot through their states. A
 * placement loads, gets content, is measured against the camera and, after being held in view long
 * enough, earns one impression before its content is replaced. Progress is reported through
 * events. Chance comes from one random source seeded by the profile, so adding, removing or
 * reordering a draw changes the outcomes that follow it.
 */
#include "sdk/gadsme/GadsmeSdk.h"

#include <cmath>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/UiEventSystem.h"
#include "sdk/gadsme/GadsmePlacement.h"

namespace sdk {

namespace {

glm::vec4 rgb(const float (&c)[3]) {
  return {c[0], c[1], c[2], 1.0f};
}

}  // namespace

GadsmeSdk::GadsmeSdk(engine::World& world, GadsmeProfile profile)
    : world_(world), profile_(std::move(profile)), random_(profile_.seed) {
  // Poster art is built once, in the order of the creatives, so that one index picks both in
  // loadContent.
  for (std::size_t i = 0; i < profile_.creatives.size(); ++i) {
    const GadsmeCreative& c = profile_.creatives[i];
    auto art = std::make_shared<engine::TextureArt>();
    art->kind = engine::TextureArt::Kind::Billboard;
    art->key = "gadsme-creative-" + std::to_string(i);
    art->headline = c.headline;
    art->tagline = c.tagline;
    art->background = rgb(c.background);
    art->accent = rgb(c.accent);
    art->ink = {1, 1, 1, 1};
    art->pattern = static_cast<int>(i);
    art_.push_back(std::move(art));
  }
}

void GadsmeSdk::Init() {
  // A repeated call must not push back the first audio ad.
  if (initialized_) return;
  initialized_ = true;
  if (profile_.audioAdInterval > 0) audioAt_ = now_ + profile_.audioAdInterval;
}

// Estimates the visible share by projecting an 8 by 8 grid of points on the quad and counting
// those within the viewport and the clip range. Objects standing in front of the surface are not
// considered.
float GadsmeSdk::ScreenFraction(const engine::Camera& camera, float aspect,
                                const engine::Transform& surface, glm::vec2 size) {
  const glm::vec3 eye = camera.transform().position();
  // An eye behind the quad or exactly in its plane sees nothing of the poster.
  if (glm::dot(eye - surface.position(), surface.forward()) <= 0) return 0;
  constexpr int kGrid = 8;
  int inside = 0;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      // Points sit at cell centres, from -0.4375 to 0.4375 of the size, so none lies on the edge.
      const glm::vec3 local((static_cast<float>(i) + 0.5f) / kGrid - 0.5f,
                            (static_cast<float>(j) + 0.5f) / kGrid - 0.5f, 0.0f);
      const glm::vec3 v =
          camera.worldToViewport(surface.transformPoint(local * glm::vec3(size, 0)), aspect);
      if (v.z >= camera.nearClip() && v.z <= camera.farClip() && v.x >= 0 && v.x <= 1 && v.y >= 0 &&
          v.y <= 1)
        ++inside;
    }
  // With 32 of the 64 points inside the result is 0.5, just enough for the default
  // viewableFraction.
  return static_cast<float>(inside) / (kGrid * kGrid);
}

void GadsmeSdk::frameStep(engine::World& world) {
  const double dt = world.time().unscaledDeltaTime;
  // The clock and the frame count run before Init too; Init sets the first audio time from this
  // clock.
  now_ += dt;
  ++frame_;
  if (!initialized_) return;
  const bool covered = world.time().suspended;
  float aspect = 16.0f / 9.0f;
  if (auto* ui = world.system<engine::UiEventSystem>()) {
    const glm::vec2 s = ui->screenSize();
    if (s.x > 0 && s.y > 0) aspect = s.x / s.y;
  }
  // Searching every object's components each frame was most of a headless frame's cost.
  if (placementsVersion_ != world.structureVersion()) {
    // The list is searched again only when the world's structure version changes; the loop below
    // still checks each placement, as activity can differ from frame to frame.
    placements_ = world.findObjectsOfType<GadsmePlacement>(true);
    placementsVersion_ = world.structureVersion();
  }
  for (GadsmePlacement* p : placements_)
    if (!p->gameObject().destroyed() && p->isActiveAndEnabled()) step(*p, covered, aspect, dt);
  stepAudio();
}

void GadsmeSdk::step(GadsmePlacement& p, bool covered, float aspect, double dt) {
  // A placement away for a frame or more (its map inactive) starts its viewing over.
  if (p.lastLook_ != frame_ - 1) p.viewSeconds_ = 0;
  p.lastLook_ = frame_;
  // Cleared first, so the early returns below leave 0 while nothing is showing.
  p.fraction_ = 0;
  switch (p.state_) {
    case GadsmePlacement::State::New:
      p.state_ = GadsmePlacement::State::LoadingPlacement;
      p.at_ = now_ + profile_.placementLatency;
      return;
    // A failed placement waits out retrySeconds and then the load time again: 20 + 0.5 s by
    // default.
    case GadsmePlacement::State::PlacementFailed:
      if (now_ < p.at_) return;
      p.state_ = GadsmePlacement::State::LoadingPlacement;
      p.at_ = now_ + profile_.placementLatency;
      return;
    case GadsmePlacement::State::LoadingPlacement:
      if (now_ < p.at_) return;
      if (random_.value01() < profile_.placementFailRate) {
        // State and next time are set before the event goes out, so a handler sees the placement
        // already in its new state.
        p.state_ = GadsmePlacement::State::PlacementFailed;
        p.at_ = now_ + profile_.retrySeconds;
        PlacementFailed(p.info());
        return;
      }
      p.state_ = GadsmePlacement::State::LoadingContent;
      p.at_ = now_ + profile_.contentLatency;
      PlacementLoaded(p.info());
      return;
    case GadsmePlacement::State::LoadingContent:
      if (now_ >= p.at_) loadContent(p);
      return;
    case GadsmePlacement::State::Showing:
      break;
  }
  // Only content that has become viewable is replaced; content not yet held in view long enough
  // stays up without limit.
  if (p.viewable_ && now_ >= p.refreshAt_) {
    // The paid content goes; its poster stays up until the next one arrives.
    p.state_ = GadsmePlacement::State::LoadingContent;
    p.at_ = now_ + profile_.contentLatency;
    return;
  }
  if (!covered && camera_ && camera_->isActiveAndEnabled())
    p.fraction_ = ScreenFraction(*camera_, aspect, p.transform(), p.size);
  // Sent once per content: visible_ stays set when the surface leaves the screen and is cleared by
  // the next successful load.
  if (p.fraction_ > 0 && !p.visible_) {
    p.visible_ = true;
    PlacementVisible(p.info());
    AdContentVisible(*p.content_);
  }
  if (p.fraction_ >= profile_.viewableFraction) {
    p.viewSeconds_ += dt;
  } else {
    // One frame below the threshold loses all the time gathered, as does a covered game or a
    // missing camera, since the fraction is then 0.
    p.viewSeconds_ = 0;
  }
  // A little slack for the sum of frame times.
  if (!p.viewable_ && p.viewSeconds_ + 1e-9 >= profile_.viewableSeconds) becomeViewable(p);
}

void GadsmeSdk::loadContent(GadsmePlacement& p) {
  // At a fillRate of 0.9, draws from 0.9 up find nothing. The state stays LoadingContent, so the
  // next try comes after retrySeconds.
  if (random_.value01() >= profile_.fillRate) {
    p.at_ = now_ + profile_.retrySeconds;
    AdContentFailed({p.placementId, "", "", ""});
    return;
  }
  const int pick = random_.rangeIntExclusive(0, static_cast<int>(profile_.creatives.size()));
  const GadsmeCreative& c = profile_.creatives[static_cast<std::size_t>(pick)];
  p.content_ = GadsmeAdContentInfo{p.placementId, "content-" + std::to_string(++contents_),
                                   c.advertiser, c.headline};
  p.state_ = GadsmePlacement::State::Showing;
  // New content starts unseen; without this reset it could earn no impression and would be
  // replaced once refreshAt_ had passed.
  p.visible_ = p.viewable_ = false;
  p.viewSeconds_ = 0;
  if (p.surface)
    p.surface->material().setTexture(engine::Material::kMainTex,
                                     art_[static_cast<std::size_t>(pick)]);
  AdContentLoaded(*p.content_);
}

std::string GadsmeSdk::currencyDraw(double& perUsd) {
  double total = 0;
  for (const auto& c : profile_.currencies) total += c.weight;
  // Walks the weights with one draw. With the default 0.85 and 0.15, a draw of 0.9 passes USD,
  // leaving 0.05, which falls to EUR.
  double r = random_.value01() * total;
  for (const auto& c : profile_.currencies) {
    if (r < c.weight) {
      perUsd = c.perUsd;
      return c.code;
    }
    r -= c.weight;
  }
  // Reached if rounding leaves the rest at or above the last weight; needs a non-empty list.
  perUsd = profile_.currencies.back().perUsd;
  return profile_.currencies.back().code;
}

void GadsmeSdk::becomeViewable(GadsmePlacement& p) {
  // Set before the events, this limits each content to one impression and starts its refresh time.
  p.viewable_ = true;
  p.refreshAt_ = now_ + profile_.refreshSeconds;
  // Copies keep the later events on the same content even if a handler changes the placement.
  const GadsmeAdContentInfo content = *p.content_;
  const GadsmePlacementInfo info = p.info();
  PlacementViewable(info);
  AdContentViewable(content);
  double perUsd = 1;
  GadsmeImpressionData data;
  data.placementId = content.placementId;
  data.contentId = content.contentId;
  data.currency = currencyDraw(perUsd);
  // Maps the draw to -1..1 times the spread. With defaults, 0.75 gives 0.15, so net is 0.002 *
  // 1.15 = 0.0023 USD and gross about 0.0033.
  const double spread = profile_.revenueSpread * (2 * random_.value01() - 1);
  data.netRevenue = profile_.netRevenueUsd * (1 + spread) * perUsd;
  data.grossRevenue = data.netRevenue / profile_.grossShare;
  ++impressions_;
  Impression(data);
  if (random_.value01() < profile_.clickRate) {
    PlacementClicked(info);
    AdContentClicked(content);
  }
}

void GadsmeSdk::stepAudio() {
  if (profile_.audioAdInterval <= 0 || now_ < audioAt_) return;
  switch (audio_) {
    case Audio::Waiting:
      // The braces are evaluated left to right, so the count is raised before it picks the
      // advertiser; the first ad uses index 1, or 0 if there is just one creative.
      audioAd_ = {
          "audio-" + std::to_string(++audioCount_),
          profile_.creatives[static_cast<std::size_t>(audioCount_) % profile_.creatives.size()]
              .advertiser,
          profile_.audioDuration};
      audio_ = Audio::Loading;
      audioAt_ = now_ + profile_.contentLatency;
      AudioAdLoad(audioAd_);
      return;
    case Audio::Loading:
      // Fill is decided when loading ends; a miss waits a full interval before the next ad.
      if (random_.value01() >= profile_.audioFillRate) {
        audio_ = Audio::Waiting;
        audioAt_ = now_ + profile_.audioAdInterval;
        AudioAdCancelled(audioAd_, GadsmeAudioAdCancelReason::NoFill);
        return;
      }
      audio_ = Audio::Playing;
      audioAt_ = now_ + profile_.audioDuration;
      AudioAdReady(audioAd_);
      AudioAdPlaying(audioAd_);
      return;
    case Audio::Playing: {
      // Whether the ad was cut short is drawn only at the end, so an incomplete one also takes the
      // whole audioDuration.
      const bool complete = random_.value01() >= profile_.audioIncompleteRate;
      audio_ = Audio::Waiting;
      audioAt_ = now_ + profile_.audioAdInterval;
      ++audioFinished_;
      if (!complete) AudioAdIncompletePlaythrough(audioAd_);
      AudioAdFinished(audioAd_, complete);
      return;
    }
  }
}

void GadsmeSdk::objectDestroyed(engine::GameObject& object) {
  // Forgets the camera along with its object, so that frameStep does not use a dangling pointer.
  if (camera_ && &camera_->gameObject() == &object) camera_ = nullptr;
}

void GadsmeSdk::componentDestroyed(engine::Component& component) {
  // Covers the camera component being removed while its object lives on.
  if (camera_ && static_cast<engine::Component*>(camera_) == &component) camera_ = nullptr;
}

}  // namespace sdk
