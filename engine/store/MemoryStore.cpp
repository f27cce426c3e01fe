/*
 * Keeps typed values in a map: reads fall back to the caller's default, while put and the deletes
 * also advance the write counter.
 */
#include "engine/store/MemoryStore.h"

namespace engine {

namespace {
// Null means absent or held as another type; nothing is converted, so an int 3 read through
// getFloat gives the default.
template <class T>
const T* find(const std::map<std::string, MemoryStore::Value>& values, const std::string& key) {
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

int MemoryStore::getInt(const std::string& key, int defaultValue) const {
  const int* v = find<int>(values_, key);
  return v ? *v : defaultValue;
}

float MemoryStore::getFloat(const std::string& key, float defaultValue) const {
  const float* v = find<float>(values_, key);
  return v ? *v : defaultValue;
}

std::string MemoryStore::getString(const std::string& key, const std::string& defaultValue) const {
  const std::string* v = find<std::string>(values_, key);
  return v ? *v : defaultValue;
}

void MemoryStore::deleteKey(const std::string& key) {
  values_.erase(key);
  // Counted even when the key was absent.
  ++writes_;
}

void MemoryStore::deleteAll() {
  values_.clear();
  ++writes_;
}

void MemoryStore::put(const std::string& key, Value value) {
  values_[key] = std::move(value);
  ++writes_;
}

}  // namespace engine
