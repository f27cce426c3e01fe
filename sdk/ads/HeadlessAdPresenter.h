#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ads/AdPresenter.h"

namespace engine {
class World;
}

namespace sdk {

// Presents ads without a screen: the ad's simulated person clicks (by its click rate) and
// closes it after its seconds on screen, in real time. Keeps a record for tests and summaries.
class HeadlessAdPresenter : public AdPresenter {
 public:
  explicit HeadlessAdPresenter(engine::World& world);
  ~HeadlessAdPresenter() override;

  void present(const AdScreen& ad, std::function<void()> clicked, Closed closed) override;
  bool presenting() const override { return current_ != nullptr; }
  void setStrip(const std::string& key, const std::string& label, bool visible) override;

  // Every full-screen ad presented so far, oldest first.
  const std::vector<AdScreen>& presented() const { return presented_; }
  // Whether the strip named `key` is shown now.
  bool stripVisible(const std::string& key) const;

 private:
  struct Showing;
  engine::World& world_;
  std::shared_ptr<Showing> current_;
  std::vector<AdScreen> presented_;
  std::map<std::string, bool> strips_;
};

}  // namespace sdk
