#pragma once
// Messages for the operator from code that has no window of its own.
//
// The settings store, the table reader and the other libraries report a failure through
// ShowMessage(text, caption). The GUI installs a sink that shows a modal message box; the
// command-line program's sink prints one line on stderr; tests install a recorder.
#include <QString>

#include <functional>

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
