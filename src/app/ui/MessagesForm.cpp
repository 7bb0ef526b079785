/*
 * Keeps a read-only text pane of time-stamped messages. The constructor first replays the message
 * journal. It then registers a journal listener that queues each new entry onto this window
 * through the event loop. AddMessage adds a local message and can show the window. Both paths end
 * in Append, which caps messages_ and the pane at 2000 lines each. The destructor clears the
 * listener only if the constructor set it.
 */
#include "app/ui/MessagesForm.h"

#include "common/Messages.h"

#include <QDateTime>
#include <QPointer>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TMessagesForm::TMessagesForm(QWidget* owner) : QWidget(owner, Qt::Window), text_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("MessagesForm"));
  setWindowTitle(QStringLiteral("Errors and messages"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  text_->setReadOnly(true);
  // The pane drops its oldest block past 2000, matching the cap that Append keeps on messages_.
  text_->setMaximumBlockCount(2000);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(text_);
  resize(520, 200);
  // The messages shown so far, then each new one as it is shown (from any thread, so it
  // is handed over through the event loop).
  auto line = [](const TJournalEntry& e) { return e.caption.isEmpty() ? e.text : e.caption + QLatin1Char(' ') + e.text; };
  for (const TJournalEntry& e : MessageJournal()) Append(e.time, line(e));
  QPointer<TMessagesForm> self(this);
  SetMessageJournalListener([self, line](const TJournalEntry& e) {
    // The window may be gone by the time the listener runs. The queued call may also be destroyed
    // while it waits, so self is checked again inside it.
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(), [self, e, line] {
          if (self) self->Append(e.time, line(e));
        },
        Qt::QueuedConnection);
  });
  listening_ = true;
}

TMessagesForm::~TMessagesForm() {
  if (listening_) SetMessageJournalListener({});
}

void TMessagesForm::Append(const QDateTime& time, const QString& text) {
  messages_ << text;
  // Only one entry is removed per call; since each call adds exactly one line, the list never
  // grows past 2000.
  if (messages_.size() > 2000) messages_.removeFirst();
  text_->appendPlainText(time.toString(QStringLiteral("HH:mm:ss ")) + text);
}

void TMessagesForm::AddMessage(const QString& text, bool show) {
  Append(QDateTime::currentDateTime(), text);
  if (show && !isVisible()) this->show();
}
