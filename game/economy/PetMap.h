#pragma once

#include <algorithm>
#include <utility>
#include <vector>

// A small map from pet id that keeps its entries in insertion order: the stored pet records
// are written and read in that order, and the equipped pets take their follow slots in it.
// Removing an entry keeps the order of the others. Linear lookups: a collection holds at most
// one entry per catalogue pet.
template <class V>
class PetMap {
 public:
  using Entry = std::pair<int, V>;

  bool contains(int id) const { return find(id) != nullptr; }
  V* find(int id) {
    for (auto& e : entries_)
      if (e.first == id) return &e.second;
    return nullptr;
  }
  const V* find(int id) const {
    for (const auto& e : entries_)
      if (e.first == id) return &e.second;
    return nullptr;
  }
  // The value of `id`, appended (value-initialised) when missing.
  V& operator[](int id) {
    if (V* v = find(id)) return *v;
    entries_.emplace_back(id, V{});
    return entries_.back().second;
  }
  bool erase(int id) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [id](const Entry& e) { return e.first == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  int size() const { return static_cast<int>(entries_.size()); }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  bool operator==(const PetMap& other) const { return entries_ == other.entries_; }

 private:
  std::vector<Entry> entries_;
};
