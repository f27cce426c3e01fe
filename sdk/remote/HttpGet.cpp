#include "sdk/remote/HttpGet.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "sdk/remote/HttpAnswer.h"

namespace sdk {

namespace {

using Clock = std::chrono::steady_clock;

// Waits are cut into slices so that a cancel is seen quickly.
constexpr int kSliceMs = 20;

// Owns the descriptor and closes it on every way out; -1 means it holds none. A copy would close
// the same descriptor twice, so ownership is handed over by setting the source to -1.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

// `hostHeader` keeps the authority as written in the URL, with port and brackets, while `host` and
// `port` are the bare parts for the resolver.
struct Target {
  std::string host, port, path, hostHeader;
};

bool parseUrl(const std::string& url, Target& t, std::string& error) {
  if (url.rfind("https://", 0) == 0) {
    error = "https:// is not served by this client; use http://";
    return false;
  }
  if (url.rfind("http://", 0) != 0) {
    error = "not an http:// URL";
    return false;
  }
  std::string rest = url.substr(7);
  auto slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  t.path = slash == std::string::npos ? "/" : rest.substr(slash);
  if (authority.empty()) {
    error = "no host in the URL";
    return false;
  }
  if (authority.find('@') != std::string::npos) {
    error = "user names in the URL are not supported";
    return false;
  }
  t.hostHeader = authority;
  // A bracketed IPv6 host holds colons of its own, so its port is looked for after the bracket. In
  // the other branch "h:8080" gives host h and port 8080, and "h" alone gets port 80.
  if (authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string::npos) {
      error = "an unclosed [ in the URL's host";
      return false;
    }
    t.host = authority.substr(1, close - 1);
    std::string after = authority.substr(close + 1);
    t.port = after.empty() ? "80" : after.substr(1);
  } else {
    auto colon = authority.rfind(':');
    t.host = authority.substr(0, colon);
    t.port = colon == std::string::npos ? "80" : authority.substr(colon + 1);
  }
  // Path and host go into the request unescaped, where a space or line end would break up the
  // request line or add header lines.
  for (char c : t.path + t.hostHeader)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
      error = "the URL holds a space or a control character";
      return false;
    }
  if (t.host.empty() || t.port.empty()) {
    error = "no host or port in the URL";
    return false;
  }
  return true;
}

// Waits for `events` on the socket until the deadline or a cancel: 1 ready, 0 out of time,
// -1 cancelled or failed.
int waitFor(int fd, short events, Clock::time_point deadline, const std::atomic<bool>* cancel,
            HttpGetResult& r) {
  for (;;) {
    if (cancel && cancel->load()) {
      r.error = "cancelled";
      return -1;
    }
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The cast drops fractions, so less than one millisecond left already counts as out of time.
    if (left <= 0) {
      r.timedOut = true;
      return 0;
    }
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(left < kSliceMs ? left : kSliceMs));
    // Errors and hang-ups also make poll() answer above 0; the caller's next socket call brings
    // them out. An empty slice or an interrupted poll() goes round again.
    if (n > 0) return 1;
    if (n < 0 && errno != EINTR) {
      r.error = std::string("poll: ") + std::strerror(errno);
      return -1;
    }
  }
}

bool connectTo(const Target& t, Socket& s, Clock::time_point deadline,
               const std::atomic<bool>* cancel, HttpGetResult& r) {
  addrinfo hints{};
  // Lets the resolver return both IPv4 and IPv6 addresses.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = ::getaddrinfo(t.host.c_str(), t.port.c_str(), &hints, &found);
  if (rc != 0) {
    r.error = std::string("cannot resolve the host: ") + ::gai_strerror(rc);
    return false;
  }
  std::string lastError = "no address to connect to";
  for (addrinfo* a = found; a; a = a->ai_next) {
    // One socket for each address; leaving the round by `continue` closes it.
    Socket attempt;
    attempt.fd =
        ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (attempt.fd < 0) continue;
    // A non-blocking connect normally answers EINPROGRESS, meaning that its outcome comes later.
    if (::connect(attempt.fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      lastError = std::string("connect: ") + std::strerror(errno);
      continue;
    }
    int w = waitFor(attempt.fd, POLLOUT, deadline, cancel, r);
    // A timeout or cancel ends the whole search, as the deadline is shared by all the addresses.
    if (w <= 0) {
      ::freeaddrinfo(found);
      if (w == 0) r.error = "no connection within the deadline";
      return false;
    }
    // Writable says only that the attempt is over; SO_ERROR tells whether it succeeded.
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(attempt.fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      lastError = std::string("connect: ") + std::strerror(err);
      continue;
    }
    s.fd = attempt.fd;
    // The descriptor now belongs to `s`; without this the destructor of `attempt` would close the
    // connection just made.
    attempt.fd = -1;
    ::freeaddrinfo(found);
    return true;
  }
  ::freeaddrinfo(found);
  // When all addresses fail, the last recorded reason is the one reported.
  r.error = lastError;
  return false;
}

}  // namespace

HttpGetResult httpGet(const std::string& url, double deadlineSeconds, std::size_t maxBodyBytes,
                      const std::atomic<bool>* cancel) {
  HttpGetResult r;
  // Fixed once before any work, so connecting, sending and receiving share the time instead of
  // each getting it anew.
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(deadlineSeconds));
  Target t;
  if (!parseUrl(url, t, r.error)) return r;
  Socket s;
  if (!connectTo(t, s, deadline, cancel, r)) return r;

  std::string request = "GET " + t.path + " HTTP/1.1\r\nHost: " + t.hostHeader +
                        "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
  std::size_t sent = 0;
  while (sent < request.size()) {
    int w = waitFor(s.fd, POLLOUT, deadline, cancel, r);
    if (w == 0) r.error = "the request could not be sent within the deadline";
    if (w <= 0) return r;
    // May take only part of the request, hence the offset. MSG_NOSIGNAL turns a closed connection
    // into an error here, where SIGPIPE would by default end the process.
    ssize_t n = ::send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      r.error = std::string("send: ") + std::strerror(errno);
      return r;
    }
    if (n > 0) sent += static_cast<std::size_t>(n);
  }

  HttpAnswer answer(maxBodyBytes);
  char buffer[16384];
  while (answer.state() == HttpAnswer::State::Head || answer.state() == HttpAnswer::State::Body) {
    int w = waitFor(s.fd, POLLIN, deadline, cancel, r);
    if (w == 0) r.error = "no complete answer within the deadline";
    if (w <= 0) return r;
    ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      r.error = std::string("recv: ") + std::strerror(errno);
      return r;
    }
    // Zero bytes mean the server has closed its side. close() leaves the answer Done or Failed, so
    // the loop ends.
    if (n == 0)
      answer.close();
    else
      answer.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  if (answer.state() == HttpAnswer::State::Failed) {
    r.error = answer.error();
    r.tooLarge = answer.tooLarge();
    return r;
  }
  // `ok` means that a complete answer was read, whatever its status: a 404 also comes back with ok
  // set, and the caller must look at `status`.
  r.ok = true;
  r.status = answer.status();
  r.body = answer.takeBody();
  return r;
}

}  // namespace sdk
