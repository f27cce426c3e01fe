#pragma once

#include <stdexcept>
#include <string>

namespace sdk {

// Raised when a remote value cannot be read the way it was asked for.
class RemoteValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One remote-configuration value as the service hands it out: always a text, readable as a
// number on request. A key the service does not know answers an empty value.
class RemoteValue {
 public:
  RemoteValue() = default;
  explicit RemoteValue(std::string text) : text_(std::move(text)) {}

  const std::string& stringValue() const { return text_; }
  // The text read as a decimal number (surrounding blanks, a sign and an exponent allowed).
  // Throws RemoteValueError for an empty or non-numeric text, hexadecimal, inf or nan.
  double doubleValue() const;
  // doubleValue() truncated towards zero to a 32-bit integer. Throws RemoteValueError as
  // doubleValue() does, and for a number outside the 32-bit range.
  int intValue() const;

 private:
  std::string text_;
};

}  // namespace sdk
