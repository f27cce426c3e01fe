#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

// Reads an HTTP/1.x answer as its bytes arrive: status line, headers, then a body framed by
// Content-Length, chunked transfer coding, or the end of the connection. The body is refused
// as soon as it is known to pass `maxBodyBytes` (a Content-Length above it refuses before any
// of the body is read), so a hostile server cannot make it hold more than that.
class HttpAnswer {
 public:
  enum class State { Head, Body, Done, Failed };

  // `maxBodyBytes` [Limit: >= 0]; the status line and headers together get at most 64 KiB.
  explicit HttpAnswer(std::size_t maxBodyBytes) : maxBody_(maxBodyBytes) {}

  // Takes the next bytes of the connection; answers the state after them. Bytes after Done are
  // ignored.
  State feed(std::string_view bytes);
  // The connection has ended: a body read to the end is complete, anything else unfinished
  // fails.
  State close();

  State state() const { return state_; }
  int status() const { return status_; }
  // Header value by name (case-insensitive); empty when absent.
  std::string header(std::string_view name) const;
  const std::string& body() const { return body_; }
  std::string takeBody() { return std::move(body_); }
  // Why it failed (plain text naming what was wrong, never the bytes themselves).
  const std::string& error() const { return error_; }
  // The failure was the body passing the limit.
  bool tooLarge() const { return tooLarge_; }

  static constexpr std::size_t kMaxHeadBytes = 64 * 1024;

 private:
  enum class Framing { Length, Chunked, ToClose };
  enum class Chunk { Size, Data, DataEnd, Trailer };

  State fail(std::string why, bool tooLarge = false);
  bool takeLine(std::string& line);
  State headLine(const std::string& line);
  State startBody();
  State bodyBytes();
  bool appendBody(std::string_view bytes);

  std::size_t maxBody_;
  State state_ = State::Head;
  std::string pending_;      // bytes not yet taken
  std::size_t scanned_ = 0;  // of pending_, holding no line end
  std::size_t headBytes_ = 0;
  bool haveStatus_ = false;
  int status_ = 0;
  std::vector<std::pair<std::string, std::string>> headers_;
  Framing framing_ = Framing::ToClose;
  unsigned long long remaining_ = 0;  // of the body (Length) or of the chunk (Chunked)
  Chunk chunk_ = Chunk::Size;
  std::string body_;
  std::string error_;
  bool tooLarge_ = false;
};

}  // namespace sdk
