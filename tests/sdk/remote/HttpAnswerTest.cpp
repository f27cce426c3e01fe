/*
 * Checks how HttpAnswer turns the raw bytes of a response into a status, headers and a body. Bytes
 * go in through feed(), close() reports the end of the connection, and the state, size flag, error
 * and body are read after that. One table holds both the accepted framings and the refusals; a
 * separate test covers a refusal decided by the head alone.
 */
#include "sdk/remote/HttpAnswer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sdk::HttpAnswer;
using State = HttpAnswer::State;

// For a Failed row only state and tooLarge are compared; its status and body columns are never
// checked.
struct Case {
  const char* name;
  std::string bytes;
  State state;  // after the bytes and the end of the connection
  int status;
  std::string body;
  bool tooLarge;
};

// Each answer fed whole, then byte by byte: the framing must not depend on how bytes arrive.
TEST(HttpAnswer, ReadsEachFramingAndRefusesWhatIsBrokenOrTooLarge) {
  // Sizes are chosen around the limit of 16 used below: 17 streamed bytes are one too many, and
  // two chunks of hex A (10 bytes) pass alone but reach 20 together. Twenty hex F digits need 80
  // bits, so that size is refused as malformed and tooLarge stays false.
  const Case cases[] = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", State::Done, 200, "hello",
       false},
      {"bytes past the length are not the body",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", State::Done, 200, "he", false},
      {"bare line ends", "HTTP/1.0 404 Not Found\nContent-Length: 0\n\n", State::Done, 404, "",
       false},
      {"to the close", "HTTP/1.1 200 OK\r\n\r\n{\"a\":1}", State::Done, 200, "{\"a\":1}", false},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nT: "
       "1\r\n\r\n",
       State::Done, 200, "abcde", false},
      {"interim answer first",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nz", State::Done,
       200, "z", false},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", State::Done, 204, "", false},
      {"announced too large", "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n",
       State::Failed, 200, "", true},
      {"streamed too large", "HTTP/1.1 200 OK\r\n\r\n" + std::string(17, 'x'), State::Failed, 200,
       "", true},
      {"chunks too large",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
       "chunked\r\n\r\nA\r\n0123456789\r\nA\r\n0123456789\r\n",
       State::Failed, 200, "", true},
      {"huge chunk size",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n",
       State::Failed, 200, "", false},
      {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", State::Failed, 0, "", false},
      {"status not a number", "HTTP/1.1 2x0 OK\r\n\r\n", State::Failed, 0, "", false},
      {"header without a name", "HTTP/1.1 200 OK\r\n: v\r\n\r\n", State::Failed, 200, "", false},
      {"lengths disagree", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
       State::Failed, 200, "", false},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", State::Failed, 200, "",
       false},
      {"other coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", State::Failed, 200, "",
       false},
      {"cut inside the body", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", State::Failed, 200,
       "", false},
      {"cut inside the head", "HTTP/1.1 200 OK\r\nContent-", State::Failed, 200, "", false},
      {"head too long", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a') + "\r\n\r\n",
       State::Failed, 200, "", false},
      {"chunk overruns its size",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", State::Failed, 200, "",
       false},
  };
  for (const Case& c : cases) {
    for (bool bytewise : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (bytewise ? ", byte by byte" : ""));
      HttpAnswer a(16);
      // Feeding does not stop at Done or Failed, so feed() must also accept bytes after the end:
      // in the row with length 2, the last "llo" arrives once the body is complete.
      if (bytewise)
        for (char b : c.bytes) a.feed(std::string_view(&b, 1));
      else
        a.feed(c.bytes);
      // An answer with neither length nor chunks is Done only when the connection ends, and the
      // same call turns a cut head or body into Failed.
      a.close();
      EXPECT_EQ(a.state(), c.state) << a.error();
      EXPECT_EQ(a.tooLarge(), c.tooLarge) << a.error();
      if (c.state == State::Done) {
        EXPECT_EQ(a.status(), c.status);
        EXPECT_EQ(a.body(), c.body);
      } else {
        EXPECT_FALSE(a.error().empty());
        EXPECT_TRUE(a.body().empty()) << "nothing half-read is kept";
      }
    }
  }
}

TEST(HttpAnswer, AnAnswerTooLargeIsRefusedBeforeItsBodyArrives) {
  HttpAnswer a(1024);
  // No body byte is fed and close() is not called, so the announced 2048 against the limit of 1024
  // is all that can cause the failure.
  EXPECT_EQ(a.feed("HTTP/1.1 200 OK\r\nContent-Length: 2048\r\n\r\n"), State::Failed);
  EXPECT_TRUE(a.tooLarge());
  EXPECT_NE(a.error().find("2048"), std::string::npos) << a.error();
  EXPECT_EQ(a.header("content-length"), "2048") << "headers stay readable";
}

}  // namespace
