/*
 * Implements the engine's Store in memory, routing the typed setters and getters through one put
 * and one get template.
 */
#pragma once

#include <map>
#include <string>
#include <variant>

#include "engine/store/Store.h"

namespace tide_test {

// A store kept in a map, counting writes, for tests that must not depend on a file.
class FakeStore : public engine::Store {
 public:
  void setInt(const std::string& k, int v) override { put(k, v); }
  void setFloat(const std::string& k, float v) override { put(k, v); }
  void setString(const std::string& k, const std::string& v) override { put(k, v); }
  int getInt(const std::string& k, int d = 0) const override { return get(k, d); }
  float getFloat(const std::string& k, float d = 0) const override { return get(k, d); }
  std::string getString(const std::string& k, const std::string& d = {}) const override {
    return get(k, d);
  }
  bool hasKey(const std::string& k) const override { return values_.count(k) > 0; }
  // Deletions leave writeCount() unchanged; only the setters raise it.
  void deleteKey(const std::string& k) override { values_.erase(k); }
  void deleteAll() override { values_.clear(); }
  void flush() override {}
  long long writeCount() const override { return writes_; }

 private:
  using Value = std::variant<int, float, std::string>;
  // T selects the variant alternative, so a new value also replaces the type stored before.
  // Writing an equal value still counts.
  template <class T>
  void put(const std::string& k, T v) {
    values_[k] = std::move(v);
    ++writes_;
  }
  // A key stored as another type reads as missing: after setInt("a", 1), getFloat("a", 5) returns
  // 5, although hasKey("a") is true.
  template <class T>
  T get(const std::string& k, T d) const {
    auto it = values_.find(k);
    if (it == values_.end()) return d;
    if (auto* p = std::get_if<T>(&it->second)) return *p;
    return d;
  }
  std::map<std::string, Value> values_;
  long long writes_ = 0;
};

}  // namespace tide_test
