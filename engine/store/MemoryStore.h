#pragma once

#include <map>
#include <string>
#include <variant>

#include "engine/store/Store.h"

namespace engine {

// A store that lives only as long as the object: for tests, and the fallback when no file can
// be used. Same semantics as the file store, minus durability.
class MemoryStore : public Store {
 public:
  using Value = std::variant<int, float, std::string>;

  void setInt(const std::string& key, int value) override { put(key, value); }
  void setFloat(const std::string& key, float value) override { put(key, value); }
  void setString(const std::string& key, const std::string& value) override { put(key, value); }
  int getInt(const std::string& key, int defaultValue = 0) const override;
  float getFloat(const std::string& key, float defaultValue = 0) const override;
  std::string getString(const std::string& key,
                        const std::string& defaultValue = {}) const override;
  bool hasKey(const std::string& key) const override { return values_.count(key) != 0; }
  void deleteKey(const std::string& key) override;
  void deleteAll() override;
  void flush() override {}
  long long writeCount() const override { return writes_; }

  // Every entry, ordered by key (for tools and for copying into another store).
  const std::map<std::string, Value>& entries() const { return values_; }
  // Puts an entry without counting it as a write (loading from a file).
  void load(const std::string& key, Value value) { values_[key] = std::move(value); }

 private:
  void put(const std::string& key, Value value);

  std::map<std::string, Value> values_;
  long long writes_ = 0;
};

}  // namespace engine
