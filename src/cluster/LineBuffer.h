#pragma once
// Assembles the lines of a telnet-like stream from blocks as they arrive.
//
// BEL is dropped; CR and LF end a line and any run of them counts as one line end, so no
// empty line is ever stored. A block that ends inside a line leaves the fragment as the
// last entry, marked incomplete; the next block completes it and the completed line is
// handed out again then, so a line split across blocks is classified exactly once.
//
// Everything is bounded: a line stops growing at MaxLineLength characters (the rest of it
// starts a new line, so a peer that never sends a line end cannot exhaust memory), and the
// oldest lines go once more than MaxLines are held.
//
// Not thread-safe: the owner holds its lock around every call.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class TLineBuffer {
 public:
  static constexpr qsizetype kDefaultMaxLineLength = 1024;

  explicit TLineBuffer(qsizetype maxLines = 1000, qsizetype maxLineLength = kDefaultMaxLineLength)
      : maxLines_(maxLines), maxLineLength_(maxLineLength) {}

  // Prompts looked for in the text of the current line; on the byte that completes a
  // prompt, its answer goes to the sender. A prompt is recognised only when it arrives
  // within one block (the line text is collected afresh for every block), and answered
  // once per arrival.
  struct TPrompt {
    QByteArray prompt;
    QString answer;
  };
  void SetPrompts(std::vector<TPrompt> prompts) { prompts_ = std::move(prompts); }

  // Adds one block. `answer` is called for every prompt that arrived; `line` for every line
  // the block completed, oldest first. A fragment left at the end is handed out only once
  // a later block completes it.
  void Feed(QByteArrayView block, const std::function<void(const QString& answer)>& answer,
            const std::function<void(const QString& line)>& line);

  const QStringList& Lines() const { return lines_; }
  bool LastLineComplete() const { return lastLineComplete_; }
  // Appends a status line of the program's own ("Try connect to [...]"). A fragment stays
  // the last entry, so it is completed by the next block.
  void AppendStatus(const QString& text);
  // Keeps at most `n` of the newest lines.
  void KeepNewest(qsizetype n);
  void Clear();

 private:
  void Trim();

  QStringList lines_;
  bool lastLineComplete_ = true;
  qsizetype maxLines_;
  qsizetype maxLineLength_;
  std::vector<TPrompt> prompts_;
};
