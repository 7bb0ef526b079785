// The HTTP helper against a local server: bodies, statuses, the size cap, the time-out,
// schemes other than http and https refused (redirects too), certificates verified.
#include "exchange/HttpGet.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Starts the asynchronous request and pumps the event loop until the callback has stored a result
// or waitMs runs out. An empty optional therefore means no answer arrived in time.
std::optional<THttpResult> Fetch(const THttpRequest& request, int waitMs = 10000) {
  QObject context;
  std::optional<THttpResult> result;
  HttpGet(request, &context, [&](const THttpResult& r) { result = r; });
  ProcessUntil([&] { return result.has_value(); }, waitMs);
  return result;
}

TEST(HttpGet, BodiesStatusesCapAndTimeout) {
  // Each target maps to a canned reply. The empty QByteArray returned for any other target makes
  // the server send nothing, which the time-out case depends on.
  TLocalHttpServer server([](const QByteArray& target) -> QByteArray {
    if (target.startsWith("/ok")) return TLocalHttpServer::Response(200, "hello");
    if (target == "/big") return TLocalHttpServer::Response(200, QByteArray(5000, 'x'));
    if (target == "/missing") return TLocalHttpServer::Response(404, "no");
    if (target == "/to-ftp") return TLocalHttpServer::Response(302, "", "Location: ftp://127.0.0.1/x\r\n");
    if (target == "/to-ok") return TLocalHttpServer::Response(302, "", "Location: /ok\r\n");
    return {};  // /silent: never answers
  });
  THttpRequest request;
  // The query value is percent-encoded before sending, and the server's recorded target must show
  // the same escapes.
  request.url = server.Url() + "/ok?x=" + PercentEncode("a b&c");
  auto r = Fetch(request);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error.toStdString();
  EXPECT_EQ(r->body, "hello");
  EXPECT_EQ(server.Targets().last(), "/ok?x=a%20b%26c");

  // A redirect to a relative http path is followed and ends at the /ok reply.
  request.url = server.Url() + "/to-ok";
  r = Fetch(request);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok);

  request.url = server.Url() + "/missing";
  r = Fetch(request);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->status, 404);
  EXPECT_TRUE(r->body.isEmpty());

  request.url = server.Url() + "/big";
  // The same request object is reused, so this cap stays set for every later case. The 5000-byte
  // body exceeds 1000, so the result fails and carries no partial body.
  request.maxBytes = 1000;
  r = Fetch(request);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_TRUE(r->body.isEmpty());

  request.url = server.Url() + "/silent";
  // The server never answers, and 500 ms is well under Fetch's 10000 ms wait. So the result
  // reported here comes from the helper's own time-out.
  request.timeoutMs = 500;
  r = Fetch(request);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);

  request.url = server.Url() + "/to-ftp";
  // The time-out is raised again so that a failure here comes from refusing the ftp redirect, not
  // from the clock.
  request.timeoutMs = 5000;
  r = Fetch(request);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
}

TEST(HttpGet, OnlyHttpAndHttpsAreFetched) {
  // The list includes a URL with no scheme and the empty string. Each one must be refused by
  // IsFetchableUrl and by the synchronous HttpGetNow, with the same message.
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/", "127.0.0.1/x", ""}) {
    EXPECT_FALSE(IsFetchableUrl(url)) << url;
    THttpRequest request;
    request.url = url;
    const THttpResult r = HttpGetNow(request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("Only http and https")) << url;
  }
  // The scheme check ignores letter case.
  EXPECT_TRUE(IsFetchableUrl("HTTPS://127.0.0.1:8443/a?b=c"));
}

TEST(HttpGet, PercentEncoding) {
  EXPECT_EQ(PercentEncode("DL1ABC/P"), "DL1ABC%2FP");
  EXPECT_EQ(PercentEncode("a b&c=d#e?f+g"), "a%20b%26c%3Dd%23e%3Ff%2Bg");
  // Non-ASCII text is encoded as its UTF-8 bytes, each written as %XX in upper case.
  EXPECT_EQ(PercentEncode(QString::fromUtf8("\xc3\xa9")), "%C3%A9");
  // Letters, digits and - . _ ~ pass through unescaped.
  EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
}

TEST(HttpGet, CertificatesAreVerified) {
  if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS in this Qt";
  QTemporaryDir dir;
  const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days",
                            "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  ASSERT_TRUE(openssl.waitForFinished(30000));
  ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
  TLocalHttpServer server([](const QByteArray&) { return TLocalHttpServer::Response(200, "secret"); }, cert, key);
  THttpRequest request;
  request.url = server.Url("https") + "/x";
  // A certificate nobody vouches for is refused.
  auto r = Fetch(request);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_TRUE(r->body.isEmpty());
  // Trusted, the same server answers.
  request.caFile = cert;
  r = Fetch(request);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error.toStdString();
  EXPECT_EQ(r->body, "secret");
}

}  // namespace
