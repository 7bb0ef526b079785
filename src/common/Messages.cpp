#include "common/Messages.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex gSinkMutex;
TMessageSink gSink;

void DefaultSink(const QString& text, const QString& caption, TMsgKind) {
  const QByteArray line = (caption.isEmpty() ? text : caption + QLatin1Char(' ') + text).toUtf8();
  std::fprintf(stderr, "%s\n", line.constData());
  std::fflush(stderr);
}
}  // namespace

void ShowMessage(const QString& text, const QString& caption, TMsgKind kind) {
  TMessageSink sink;
  {
    std::lock_guard<std::mutex> lock(gSinkMutex);
    sink = gSink;
  }
  if (sink) {
    sink(text, caption, kind);
  } else {
    DefaultSink(text, caption, kind);
  }
}

TMessageSink SetMessageSink(TMessageSink sink) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  TMessageSink previous = std::move(gSink);
  gSink = std::move(sink);
  return previous;
}
