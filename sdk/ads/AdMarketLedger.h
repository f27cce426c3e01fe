#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace sdk {

// What the ad network stand-ins of one world tell about their market: requests and fills per
// unit, the ads ready at each moment, and every full-screen show with the best ad that was ready
// then on either network (the ready-best oracle). The tallies are always kept; the shows and
// banner impressions one by one only once keepRecords() is on (the simulator's sessions), so a
// long game's ledger stays the same size. A service of the world; main thread only.
class AdMarketLedger {
 public:
  struct UnitTally {
    double floor = 0;  // US dollars per thousand impressions
    int requests = 0;
    int fills = 0;
    int impressions = 0;
    double revenue = 0;  // US dollars paid by its impressions
  };
  struct Show {
    double realTime = 0;  // real seconds of the world when the show was asked for
    double gameTime = 0;
    std::string network;  // "max" or "admob"
    std::string format;   // "interstitial", "rewarded", "appopen"
    std::string unit;
    bool displayed = false;  // false: the show failed (expired, display failure)
    std::string failure;
    double revenue = 0;  // paid by this show (0 when it failed)
    // The ready ad of this format that would have paid most, on either network (the shown one
    // included); empty network when none was ready.
    std::string bestNetwork, bestUnit;
    double bestRevenue = 0;
    std::string placement;  // filled in by whoever knows it (the simulator)
  };
  using Key = std::tuple<std::string, std::string, std::string>;  // network, format, unit

  // Whether every show and banner impression is kept from now on (off at first).
  void keepRecords(bool on) { keepRecords_ = on; }

  // A load request of a unit and whether it filled.
  void requested(const std::string& network, const std::string& format, const std::string& unit,
                 double floor, bool filled);
  // An ad that can now be shown until `expiresAt` (real seconds), paying `revenue`, for as long
  // as `live` answers true (shown, destroyed or replaced ads answer false).
  void ready(const std::string& network, const std::string& format, const std::string& unit,
             double revenue, double expiresAt, std::function<bool()> live);
  // A show of `unit`'s ready ad at `now`; answers the record, whose outcome the caller fills
  // in through displayed()/failed() right after.
  Show& show(const std::string& network, const std::string& format, const std::string& unit,
             double now, double gameTime);
  void displayed(Show& show, double revenue);
  void failed(Show& show, std::string reason);
  // An impression that was not a full-screen show (banners), at `gameTime`.
  void paid(const std::string& network, const std::string& format, const std::string& unit,
            double revenue, double gameTime);
  struct Impression {
    double gameTime = 0;
    std::string network, format, unit;
    double revenue = 0;
  };
  const std::vector<Impression>& impressions() const { return impressions_; }

  // The best live, unexpired ready ad of `format` at `now`: network, unit, revenue.
  std::tuple<std::string, std::string, double> bestReady(const std::string& format, double now);

  const std::map<Key, UnitTally>& units() const { return units_; }
  const std::vector<Show>& shows() const { return shows_; }
  std::vector<Show>& shows() { return shows_; }

 private:
  struct Ready {
    std::string network, format, unit;
    double revenue = 0;
    double expiresAt = 0;
    std::function<bool()> live;
  };
  std::map<Key, UnitTally> units_;
  std::vector<Ready> ready_;
  std::vector<Show> shows_;
  std::vector<Impression> impressions_;
  bool keepRecords_ = false;
  Show unkept_;  // the one show record handed out while records are not kept
};

}  // namespace sdk
