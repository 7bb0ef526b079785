/*
 * Fetches an http or https address with libcurl, either blocking (HttpGetNow) or on the global
 * thread pool (HttpGet), which hands the result back on the application's thread. The body is
 * collected in memory up to request.maxBytes, and a failure is reported as text in
 * THttpResult.error.
 */
#include "exchange/HttpGet.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  // curl_global_init must not run concurrently, so it runs once, before the first handle is made.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TSink {
  QByteArray body;
  qint64 maxBytes = 0;
  bool tooLarge = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TSink*>(user);
  const size_t n = size * count;
  // Returning fewer bytes than were delivered makes libcurl stop with a write error; tooLarge
  // tells that case apart from other errors.
  if (sink->body.size() + qint64(n) > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;  // abandons the transfer
  }
  sink->body.append(data, qsizetype(n));
  return n;
}

}  // namespace

bool IsFetchableUrl(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  if (!u.isValid() || u.host().isEmpty()) return false;
  const QString scheme = u.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The value is turned into UTF-8, then every byte other than letters, digits and "-._~" is
// escaped: "a b" becomes "a%20b".
QString PercentEncode(const QString& value) { return QString::fromLatin1(value.toUtf8().toPercentEncoding()); }

THttpResult HttpGetNow(const THttpRequest& request) {
  THttpResult r;
  if (!IsFetchableUrl(request.url)) {
    r.error = QStringLiteral("Only http and https addresses are fetched: ") + request.url;
    return r;
  }
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = QStringLiteral("HTTP could not start");
    return r;
  }
  TSink sink;
  sink.maxBytes = request.maxBytes;
  char errorText[CURL_ERROR_SIZE] = {};
  const QByteArray url = request.url.toUtf8();
  const QByteArray caFile = request.caFile.toLocal8Bit();
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  // Redirects are held to http and https as well, and to at most five.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
  // The connect phase is capped at 15 seconds, even when the whole request may take longer.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(request.timeoutMs, 15000)));
  // Without signals, timeouts work from pool threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tovak/" TOVAK_VERSION);
  // A server that announces a larger size is refused before the body arrives; Write catches the
  // rest.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(curl);
  // The size limit is reported first, then libcurl's own error text, then a status outside
  // 200-299; only then is the body kept.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = QStringLiteral("The response is larger than %1 bytes").arg(request.maxBytes);
  } else if (code != CURLE_OK) {
    r.error = QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(code));
  } else if (r.status < 200 || r.status > 299) {
    r.error = QStringLiteral("HTTP status %1").arg(r.status);
  } else {
    r.ok = true;
    r.body = std::move(sink.body);
  }
  return r;
}

void HttpGet(const THttpRequest& request, QObject* context, std::function<void(const THttpResult&)> done) {
  // The result is posted to the application object, which outlives every request; there,
  // on the user-interface thread, the guard tells whether the context still exists.
  QPointer<QObject> target(context);
  QThreadPool::globalInstance()->start([request, target, done = std::move(done)] {
    THttpResult r = HttpGetNow(request);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [r = std::move(r), target, done] {
          if (target) done(r);
        },
        Qt::QueuedConnection);
  });
}
