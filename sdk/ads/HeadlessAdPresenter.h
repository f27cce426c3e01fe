#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "sdk/ads/AdPresenter.h"

namespace engine {
class World;
}

namespace sdk {

// Presents ads without a screen: the ad's simulated person clicks (by its click rate) and
// closes it after its seconds on screen, in real time. Keeps a record for tests and summaries:
// the latest kKept ads in full and a count of every format presented.
class HeadlessAdPresenter : public AdPresenter {
 public:
  explicit HeadlessAdPresenter(engine::World& world);
  ~HeadlessAdPresenter() override;

  void present(const AdScreen& ad, std::function<void()> clicked, Closed closed) override;
  bool presenting() const override { return current_ != nullptr; }
  void setStrip(const std::string& key, const std::string& label, bool visible) override;

  static constexpr std::size_t kKept = 256;

  // The latest full-screen ads presented (at most kKept), oldest first.
  const std::deque<AdScreen>& presented() const { return presented_; }
  // How many ads of `format` were presented so far, kept or not.
  std::size_t presentedCount(const std::string& format) const;
  // Whether the strip named `key` is shown now.
  bool stripVisible(const std::string& key) const;

 private:
  struct Showing;
  engine::World& world_;
  std::shared_ptr<Showing> current_;
  std::deque<AdScreen> presented_;
  std::map<std::string, std::size_t> presentedByFormat_;
  std::map<std::string, bool> strips_;
};

}  // namespace sdk
