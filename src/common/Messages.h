#pragma once
// Messages for the operator from code that has no window of its own.
//
// The settings store, the table reader and the other libraries report a failure through
// ShowMessage(text, caption). The GUI installs a sink that shows a modal message box; the
// command-line program's sink prints one line on stderr; tests install a recorder.
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

enum class TMsgKind { Error, Warning, Information };

using TMessageSink = std::function<void(const QString& text, const QString& caption, TMsgKind kind)>;

// Shows `text` with `caption` ("Error!", "Warning!", "Error", "ERROR!", ...) through the sink.
void ShowMessage(const QString& text, const QString& caption, TMsgKind kind = TMsgKind::Error);

// Installs a sink and returns the previous one. An empty sink restores the default, which
// writes "<caption> <text>" to stderr.
TMessageSink SetMessageSink(TMessageSink sink);

// Replaces the sink for the lifetime of the object (tests, batch commands).
class TScopedMessageSink {
 public:
  explicit TScopedMessageSink(TMessageSink sink) : previous_(SetMessageSink(std::move(sink))) {}
  ~TScopedMessageSink() { SetMessageSink(std::move(previous_)); }
  TScopedMessageSink(const TScopedMessageSink&) = delete;
  TScopedMessageSink& operator=(const TScopedMessageSink&) = delete;

 private:
  TMessageSink previous_;
};

// The journal: every message shown since the program started, whatever the sink, so the
// messages window can list them later (the start-up warnings, failed saves).
struct TJournalEntry {
  QDateTime time;
  QString caption;
  QString text;
  TMsgKind kind = TMsgKind::Error;
};
// The entries, oldest first; the last 1000 are kept.
std::vector<TJournalEntry> MessageJournal();
// Called after each entry is added, on the thread that showed the message; an empty
// function removes the listener. Returns the previous one.
using TJournalListener = std::function<void(const TJournalEntry& entry)>;
TJournalListener SetMessageJournalListener(TJournalListener listener);
// Empties the journal (tests).
void ClearMessageJournal();
