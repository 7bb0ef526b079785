#pragma once
// HTTP and HTTPS GET over libcurl, off the user-interface thread.
//
// Only http:// and https:// addresses are fetched (redirects too); TLS certificates and
// host names are verified; the whole transfer has a time-out; a response larger than the
// cap is abandoned rather than held. Values put into a query go through PercentEncode.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

struct THttpRequest {
  QString url;
  int timeoutMs = 30000;
  qint64 maxBytes = 8 * 1024 * 1024;
  // Extra certificate authorities (a PEM file) besides the system's; tests use it for their
  // own local server.
  QString caFile;
};

struct THttpResult {
  bool ok = false;      // a response arrived whole, with status 200-299
  long status = 0;      // HTTP status, 0 when none arrived
  QByteArray body;      // empty unless ok
  QString error;        // why not ok
};

// True for an absolute http:// or https:// address with a host.
bool IsFetchableUrl(const QString& url);
// Every byte except the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX, from UTF-8.
QString PercentEncode(const QString& value);

// Fetches on the calling thread (a worker's); blocks until done or timed out.
THttpResult HttpGetNow(const THttpRequest& request);
// Fetches on a worker thread; `done` runs on the user-interface thread, and not at all when
// `context` (an object of that thread) is gone by then.
void HttpGet(const THttpRequest& request, QObject* context, std::function<void(const THttpResult&)> done);
