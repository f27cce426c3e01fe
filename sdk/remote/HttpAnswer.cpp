/*
 * Turns a stream of bytes, cut at arbitrary points, into a status, headers and a body. feed() adds
 * the bytes to pending_, takes whole lines from it through headLine() until the blank line, then
 * startBody() picks the framing and bodyBytes() moves data into body_. What is incomplete waits in
 * pending_ for the next feed(). Faults go through fail(), after which the state no longer changes;
 * close() settles an answer that was still open when the connection ended.
 */
#include "sdk/remote/HttpAnswer.h"

#include <algorithm>
#include <cctype>

namespace sdk {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char above 0x7f can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Digits of `base` only, at least one, no overflow past `limit`.
bool readNumber(std::string_view s, int base, unsigned long long limit, unsigned long long& out) {
  if (s.empty()) return false;
  unsigned long long v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    // Tests v * base + d > limit without computing it, so nothing can wrap. With limit 999, v = 99
    // and d = 9 give 990 / 10 = 99, which passes and makes 999; one more digit finds 999 > 99 and
    // is refused. The limit must not be below the largest digit.
    if (v > (limit - static_cast<unsigned long long>(d)) / static_cast<unsigned long long>(base))
      return false;
    v = v * static_cast<unsigned long long>(base) + static_cast<unsigned long long>(d);
  }
  out = v;
  return true;
}

constexpr unsigned long long kHuge = 1ULL << 62;

}  // namespace

// Drops the bytes held so far, so a failed answer has an empty body, and returns the state so that
// callers can end with `return fail(...)`.
HttpAnswer::State HttpAnswer::fail(std::string why, bool tooLarge) {
  state_ = State::Failed;
  error_ = std::move(why);
  tooLarge_ = tooLarge;
  pending_.clear();
  scanned_ = 0;
  body_.clear();
  return state_;
}

// Names are stored in lower case by headLine(), so lowering the key is enough. Of repeated headers
// the first one is answered.
std::string HttpAnswer::header(std::string_view name) const {
  std::string key = lower(name);
  for (const auto& [k, v] : headers_)
    if (k == key) return v;
  return {};
}

// One line of the head, without its end ("\r\n" or a bare "\n"); false while incomplete.
bool HttpAnswer::takeLine(std::string& line) {
  auto end = pending_.find('\n', scanned_);
  if (end == std::string::npos) {
    scanned_ = pending_.size();  // a line trickling in is not searched again from its start
    return false;
  }
  // The erase below shifts the remaining bytes to the front, so the next search has to begin
  // there.
  scanned_ = 0;
  std::size_t len = end;
  if (len > 0 && pending_[len - 1] == '\r') --len;
  line.assign(pending_, 0, len);
  pending_.erase(0, end + 1);
  return true;
}

HttpAnswer::State HttpAnswer::feed(std::string_view bytes) {
  if (state_ == State::Done || state_ == State::Failed) return state_;
  pending_.append(bytes);
  if (state_ == State::Head) {
    std::string line;
    while (state_ == State::Head) {
      std::size_t before = pending_.size();
      if (!takeLine(line)) {
        // An unfinished line counts too; otherwise a head without a line end could grow past the
        // limit unnoticed.
        if (headBytes_ + pending_.size() > kMaxHeadBytes)
          return fail("the answer's head is too long");
        return state_;
      }
      // Measured on pending_ so that line ends count: "HTTP/1.1 200 OK" with its "\r\n" adds 17.
      headBytes_ += before - pending_.size();
      if (headBytes_ > kMaxHeadBytes) return fail("the answer's head is too long");
      headLine(line);
    }
    // The head may have failed, or ended as Done when the status allows no body.
    if (state_ != State::Body) return state_;
  }
  // Bytes that came in the same piece as the end of the head are already in pending_ and are used
  // at once.
  return bodyBytes();
}

HttpAnswer::State HttpAnswer::headLine(const std::string& line) {
  if (!haveStatus_) {
    // "HTTP/1.1 200 OK": the version, a three-digit code, an optional reason.
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || line[8] != ' ' ||
        (line.size() > 12 && line[12] != ' '))
      return fail("the answer has no HTTP/1.x status line");
    unsigned long long code = 0;
    // In "HTTP/1.1 200 OK" the three characters from index 9 are "200"; a code such as 099 is
    // refused by the lower bound.
    if (!readNumber(std::string_view(line).substr(9, 3), 10, 999, code) || code < 100)
      return fail("the answer's status is not a number from 100 to 999");
    status_ = static_cast<int>(code);
    haveStatus_ = true;
    return state_;
  }
  if (line.empty()) {
    // An interim answer (100 Continue and the like) is followed by the real one.
    if (status_ < 200) {
      // Makes the next line be read as a status line, and keeps the interim headers out of the
      // real answer. headBytes_ runs on, so all heads share one limit.
      haveStatus_ = false;
      headers_.clear();
      return state_;
    }
    return startBody();
  }
  auto colon = line.find(':');
  if (colon == std::string::npos || colon == 0)
    return fail("a header line of the answer has no name");
  std::string_view name = std::string_view(line).substr(0, colon);
  // Refuses "Name : value" and also a continuation line that starts with a blank and holds a
  // colon.
  if (name.find_first_of(" \t") != std::string_view::npos)
    return fail("a header name of the answer holds a space");
  headers_.emplace_back(lower(name), std::string(trim(std::string_view(line).substr(colon + 1))));
  return state_;
}

HttpAnswer::State HttpAnswer::startBody() {
  state_ = State::Body;
  // These two statuses have no body in HTTP, so the answer is complete here whatever its length
  // headers say.
  if (status_ == 204 || status_ == 304) {
    state_ = State::Done;
    return state_;
  }
  // Looked at before Content-Length, so chunked framing wins when both are present.
  std::string coding = lower(header("transfer-encoding"));
  if (!coding.empty()) {
    if (coding != "chunked") return fail("the answer uses a transfer coding other than chunked");
    framing_ = Framing::Chunked;
    chunk_ = Chunk::Size;
    return state_;
  }
  std::string length = header("content-length");
  if (!length.empty()) {
    // Every Content-Length header must agree (a list of equal values is one value).
    unsigned long long n = 0;
    bool first = true;
    for (const auto& [k, v] : headers_) {
      if (k != "content-length") continue;
      unsigned long long m = 0;
      if (!readNumber(v, 10, kHuge, m)) return fail("the answer's Content-Length is not a number");
      if (!first && m != n) return fail("the answer has Content-Lengths that disagree");
      n = m;
      first = false;
    }
    if (n > maxBody_)
      return fail("the answer announces " + std::to_string(n) + " bytes, more than the limit of " +
                      std::to_string(maxBody_),
                  true);
    framing_ = Framing::Length;
    remaining_ = n;
    // Reserved after the limit check, so an announced length cannot ask for more memory than
    // maxBody_.
    body_.reserve(static_cast<std::size_t>(n));
    if (n == 0) state_ = State::Done;
    return state_;
  }
  framing_ = Framing::ToClose;
  return state_;
}

bool HttpAnswer::appendBody(std::string_view bytes) {
  // Checked before appending, so body_ never exceeds the limit, which the chunk size check in
  // bodyBytes() relies on.
  if (body_.size() + bytes.size() > maxBody_) {
    fail("the answer is larger than the limit of " + std::to_string(maxBody_) + " bytes", true);
    return false;
  }
  body_.append(bytes);
  return true;
}

HttpAnswer::State HttpAnswer::bodyBytes() {
  if (state_ != State::Body) return state_;
  if (framing_ == Framing::ToClose) {
    std::string bytes = std::move(pending_);
    pending_.clear();
    scanned_ = 0;
    // The result needs no check: on overflow fail() has already set the state returned below.
    // Otherwise it stays Body until close().
    appendBody(bytes);
    return state_;
  }
  if (framing_ == Framing::Length) {
    // With 6 bytes remaining and 9 pending, 6 are taken and the other 3 dropped below.
    std::size_t take =
        static_cast<std::size_t>(std::min<unsigned long long>(remaining_, pending_.size()));
    if (!appendBody(std::string_view(pending_).substr(0, take))) return state_;
    remaining_ -= take;
    pending_.clear();  // bytes past the announced length are not ours
    scanned_ = 0;
    if (remaining_ == 0) state_ = State::Done;
    return state_;
  }
  // Chunked: size line, data, the data's line end; a zero size ends with trailer lines.
  while (state_ == State::Body) {
    // For "5\r\nhello\r\n0\r\n\r\n" the steps go Size (5), Data (hello), DataEnd (the empty rest
    // of the line), Size (0), Trailer, and the blank line gives Done. Data is taken by count, not
    // by line, as it may hold line ends itself.
    if (chunk_ == Chunk::Data) {
      if (pending_.empty()) return state_;
      std::size_t take =
          static_cast<std::size_t>(std::min<unsigned long long>(remaining_, pending_.size()));
      if (!appendBody(std::string_view(pending_).substr(0, take))) return state_;
      pending_.erase(0, take);
      scanned_ = 0;
      remaining_ -= take;
      if (remaining_ == 0) chunk_ = Chunk::DataEnd;
      continue;
    }
    std::string line;
    if (!takeLine(line)) {
      if (pending_.size() > 4096) return fail("a chunk line of the answer is too long");
      return state_;
    }
    // However the bytes arrive: a long line fails whether it came whole or in pieces.
    if (line.size() > 4096) return fail("a chunk line of the answer is too long");
    if (chunk_ == Chunk::DataEnd) {
      if (!line.empty()) return fail("a chunk of the answer runs past its size");
      chunk_ = Chunk::Size;
    } else if (chunk_ == Chunk::Size) {
      // A chunk extension after ';' is ignored: "1A;x=1" reads as hexadecimal 1A, which is 26.
      std::string_view size = trim(std::string_view(line).substr(0, line.find(';')));
      unsigned long long n = 0;
      if (!readNumber(size, 16, kHuge, n))
        return fail("a chunk size of the answer is not hexadecimal");
      // Refuses a chunk on its announced size, before its data arrives. The subtraction cannot
      // wrap, since body_ is never larger than maxBody_.
      if (n > maxBody_ - body_.size())
        return fail("the answer is larger than the limit of " + std::to_string(maxBody_) + " bytes",
                    true);
      remaining_ = n;
      chunk_ = n == 0 ? Chunk::Trailer : Chunk::Data;
    } else if (line.empty()) {
      // The blank line ends the answer; trailer lines with text before it are skipped and do not
      // join the headers.
      state_ = State::Done;
      pending_.clear();
      scanned_ = 0;
    }
  }
  return state_;
}

// For a body without announced length the end of the connection is the proper end; with the other
// framings, or inside the head, it means bytes are missing.
HttpAnswer::State HttpAnswer::close() {
  if (state_ == State::Done || state_ == State::Failed) return state_;
  if (state_ == State::Body && framing_ == Framing::ToClose) {
    state_ = State::Done;
    return state_;
  }
  return fail(state_ == State::Head ? "the connection ended inside the answer's head"
                                    : "the connection ended inside the answer's body");
}

}  // namespace sdk
