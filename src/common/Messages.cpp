/*
 * Sends every message through one replaceable sink and keeps a bounded journal of them.
 * ShowMessage records the entry first, then calls the sink, or a stderr writer when no sink is
 * set. The sink and the journal listener each sit behind their own mutex. Each is copied out under
 * its lock and called after the lock is released, so a sink or listener that shows a message or
 * replaces a handler does not block on that lock.
 */
#include "common/Messages.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {
std::mutex gSinkMutex;
TMessageSink gSink;

constexpr size_t kJournalSize = 1000;
std::mutex gJournalMutex;
std::deque<TJournalEntry> gJournal;
TJournalListener gJournalListener;

void Record(const QString& text, const QString& caption, TMsgKind kind) {
  // Journal times are local (currentDateTime), unlike the UTC contact stamps.
  TJournalEntry entry{QDateTime::currentDateTime(), caption, text, kind};
  TJournalListener listener;
  {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    gJournal.push_back(entry);
    // Keeps only the newest kJournalSize entries by dropping the oldest.
    if (gJournal.size() > kJournalSize) gJournal.pop_front();
    listener = gJournalListener;
  }
  if (listener) listener(entry);
}

void DefaultSink(const QString& text, const QString& caption, TMsgKind) {
  const QByteArray line = (caption.isEmpty() ? text : caption + QLatin1Char(' ') + text).toUtf8();
  std::fprintf(stderr, "%s\n", line.constData());
  std::fflush(stderr);
}
}  // namespace

void ShowMessage(const QString& text, const QString& caption, TMsgKind kind) {
  Record(text, caption, kind);
  TMessageSink sink;
  {
    std::lock_guard<std::mutex> lock(gSinkMutex);
    // The copy lets a modal sink run without holding gSinkMutex, so other threads can still call
    // SetMessageSink meanwhile.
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
  // The old sink is handed back so a caller such as TScopedMessageSink can restore it.
  TMessageSink previous = std::move(gSink);
  gSink = std::move(sink);
  return previous;
}

std::vector<TJournalEntry> MessageJournal() {
  std::lock_guard<std::mutex> lock(gJournalMutex);
  return {gJournal.begin(), gJournal.end()};
}

TJournalListener SetMessageJournalListener(TJournalListener listener) {
  std::lock_guard<std::mutex> lock(gJournalMutex);
  TJournalListener previous = std::move(gJournalListener);
  gJournalListener = std::move(listener);
  return previous;
}

void ClearMessageJournal() {
  std::lock_guard<std::mutex> lock(gJournalMutex);
  gJournal.clear();
}
