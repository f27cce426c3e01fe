#pragma once

#include <optional>
#include <string>

namespace engine {

// The persistent key-value store: integers, floats and texts by key. A key holds one value of
// one kind; writing another kind replaces it. Reads of a missing key (or of another kind)
// answer the default. A write is durable once the call returns (the file implementation
// commits each write). Main thread only.
class Store {
 public:
  virtual ~Store() = default;

  virtual void setInt(const std::string& key, int value) = 0;
  virtual void setFloat(const std::string& key, float value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual float getFloat(const std::string& key, float defaultValue = 0) const = 0;
  virtual std::string getString(const std::string& key,
                                const std::string& defaultValue = {}) const = 0;
  virtual bool hasKey(const std::string& key) const = 0;
  virtual void deleteKey(const std::string& key) = 0;
  virtual void deleteAll() = 0;
  // Makes every write so far durable and folds the journal (call at quiet moments: pause, quit).
  virtual void flush() = 0;
  // Writes since the store was opened (for session summaries).
  virtual long long writeCount() const = 0;
};

}  // namespace engine
