#include "game/economy/PetRecords.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

// Member order matters (it is the slot order), so the records are read and written with the
// order-keeping JSON type.
using Ordered = nlohmann::ordered_json;

// A member name that is a pet id in decimal ("3", "-1"), nothing more.
bool readId(const std::string& name, int& id) {
  const char* first = name.data();
  const char* last = first + name.size();
  auto [end, ec] = std::from_chars(first, last, id);
  return ec == std::errc() && end == last && !name.empty();
}

// A whole number within int: an integer, or a floating value without a fraction.
bool readInt(const Ordered& v, int& out) {
  double d = 0;
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      if (v.get<unsigned long long>() >
          static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        return false;
      out = static_cast<int>(v.get<unsigned long long>());
      return true;
    }
    long long n = v.get<long long>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(n);
    return true;
  }
  if (!v.is_number_float()) return false;
  d = v.get<double>();
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
      d != static_cast<double>(static_cast<long long>(d)))
    return false;
  out = static_cast<int>(d);
  return true;
}

// Parses a stored record: an object of id members, each value read by `value`. JSON null is an
// empty record. False with the reason when the text is not such a record.
template <class V, class ReadValue>
bool readRecord(const std::string& text, PetMap<V>& out, std::string& why, ReadValue value) {
  Ordered doc = Ordered::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    why = "not valid JSON";
    return false;
  }
  out.clear();
  if (doc.is_null()) return true;
  if (!doc.is_object()) {
    why = "not a JSON object";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    int id = 0;
    if (!readId(it.key(), id)) {
      why = "member '" + it.key() + "' is not a pet id";
      return false;
    }
    V v{};
    if (!value(it.value(), v)) {
      why = "member '" + it.key() + "' has a value of the wrong shape";
      return false;
    }
    out[id] = std::move(v);
  }
  return true;
}

bool readCount(const Ordered& j, int& out) {
  return readInt(j, out);
}

bool readInstances(const Ordered& j, std::vector<int>& out) {
  if (!j.is_array()) return false;
  for (const auto& e : j) {
    int k = 0;
    if (!readInt(e, k)) return false;
    out.push_back(k);
  }
  return true;
}

}  // namespace

bool ReadOwnedPets(const std::string& text, PetMap<int>& out, std::string& why) {
  return readRecord(text, out, why, readCount);
}

bool ReadUsingPets(const std::string& text, PetMap<std::vector<int>>& out, std::string& why) {
  return readRecord(text, out, why, readInstances);
}

std::string WriteOwnedPets(const PetMap<int>& owned) {
  Ordered o = Ordered::object();
  for (const auto& [id, count] : owned) o[std::to_string(id)] = count;
  return o.dump();
}

std::string WriteUsingPets(const PetMap<std::vector<int>>& equipped) {
  Ordered o = Ordered::object();
  for (const auto& [id, list] : equipped) o[std::to_string(id)] = list;
  return o.dump();
}
