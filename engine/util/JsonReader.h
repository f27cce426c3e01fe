#pragma once

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <string_view>

#include "engine/util/Json.h"

namespace engine::json {

// The strict reader of content files: every read names the path of the member it reads, and a
// fault reads "<file>: <path>: <fault>", e.g. "scene/maps.json: maps[3].z: a number is needed,
// found a text"; a reader with no file name (a value that came from no file) leaves out
// "<file>: ". Readers throw ReadFault; readDocument catches it, so it never leaves a loader.
struct ReadFault {
  std::string message;
};

// "a number", "a text", "true or false"... for messages.
std::string kindOf(const Json& value);
// A number as messages show it ("1.5", "-300").
std::string numberText(double value);
// The path of an array's element: ("maps", 3) -> "maps[3]", ("", 1) -> "[1]".
std::string elementPath(const std::string& array, std::size_t index);

class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }
  [[noreturn]] void fail(const std::string& path, const std::string& what) const;

  // A finite number.
  double number(const Json& value, const std::string& path) const;
  // A whole number that fits an int.
  int integer(const Json& value, const std::string& path) const;
  std::string text(const Json& value, const std::string& path) const;
  bool boolean(const Json& value, const std::string& path) const;
  const Json& array(const Json& value, const std::string& path) const;
  // [x, y], [x, y, z] or [r, g, b, a] of finite numbers.
  template <int N>
  glm::vec<N, float> vec(const Json& value, const std::string& path) const {
    static_assert(N >= 2 && N <= 4);
    if (!value.is_array() || value.size() != static_cast<std::size_t>(N))
      fail(path, std::string(vecShape(N)) + " is needed, found " + kindOf(value));
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i)
      out[i] = static_cast<float>(number(value[static_cast<std::size_t>(i)], path));
    return out;
  }

 private:
  static const char* vecShape(int n);
  std::string file_;
};

// How an object's members are found. Caseless: names compared without regard to ASCII case (an
// exact match first), and a null member counts as missing; such a reader does not refuse
// leftovers, so it has no done().
enum class Members { Exact, Caseless };

// One object being read. Members taken are remembered so that done() refuses the leftovers
// (typos). Required reads fail on a missing member; reads with a fallback answer it instead.
class ObjectReader {
 public:
  ObjectReader(const Reader& reader, const Json& value, std::string path,
               Members members = Members::Exact);

  const std::string& path() const { return path_; }
  const Reader& reader() const { return r_; }
  // The path of a member: "maps[3]" + "z" -> "maps[3].z".
  std::string at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
  [[noreturn]] void fail(const std::string& what) const { r_.fail(path_, what); }
  [[noreturn]] void fail(const std::string& key, const std::string& what) const {
    r_.fail(at(key), what);
  }

  // Whether the member is there, without taking it.
  bool has(const std::string& key) const;
  const Json* optional(const std::string& key);
  const Json& required(const std::string& key);

  float number(const std::string& key) {
    return static_cast<float>(r_.number(required(key), at(key)));
  }
  float number(const std::string& key, float fallback);
  int integer(const std::string& key) { return r_.integer(required(key), at(key)); }
  int integer(const std::string& key, int fallback);
  std::string text(const std::string& key) { return r_.text(required(key), at(key)); }
  std::string text(const std::string& key, const std::string& fallback);
  bool boolean(const std::string& key) { return r_.boolean(required(key), at(key)); }
  bool boolean(const std::string& key, bool fallback);
  template <int N>
  glm::vec<N, float> vec(const std::string& key) {
    return r_.vec<N>(required(key), at(key));
  }
  template <int N>
  glm::vec<N, float> vec(const std::string& key, const glm::vec<N, float>& fallback) {
    const Json* m = optional(key);
    return m ? r_.vec<N>(*m, at(key)) : fallback;
  }
  glm::vec2 vec2(const std::string& key) { return vec<2>(key); }
  glm::vec3 vec3(const std::string& key) { return vec<3>(key); }
  glm::vec3 vec3(const std::string& key, const glm::vec3& fallback) {
    return vec<3>(key, fallback);
  }
  glm::vec4 vec4(const std::string& key) { return vec<4>(key); }
  ObjectReader object(const std::string& key) { return ObjectReader(r_, required(key), at(key)); }

  // Each element of an array member with its path ("maps[3]"); answers how many there were
  // (0 for a missing optional member).
  std::size_t each(const std::string& key, bool isRequired,
                   const std::function<void(const Json&, const std::string&)>& read);

  // Refuses members not taken.
  void done() const;

 private:
  const Reader& r_;
  const Json& j_;
  std::string path_;
  Members members_;
  std::set<std::string> taken_;
};

// Runs `read` on a value already parsed, `label` standing where a file name would ("clip 'w'").
// False with the fault in `error` for a fault the reads raise, or anything thrown.
bool readValue(const std::string& label, const std::function<void(const Reader&)>& read,
               std::string& error);

// Parses `text` and hands the document to `read`. False with the fault in `error` for text that
// is not JSON ("<file>: not valid JSON: ..."), a fault the reads raise, or anything thrown.
bool readDocument(std::string_view text, const std::string& file,
                  const std::function<void(const Reader&, const Json&)>& read, std::string& error);

}  // namespace engine::json
