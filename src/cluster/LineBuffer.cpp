#include "cluster/LineBuffer.h"

void TLineBuffer::Feed(QByteArrayView block, const std::function<void(const QString&)>& answer,
                       const std::function<void(const QString&)>& line) {
  // The first line to hand out: the stored fragment, when there is one, is handed out again
  // once completed.
  qsizetype first = lastLineComplete_ ? lines_.size() : lines_.size() - 1;
  QByteArray text;  // the text of the current line collected within this block
  auto endLine = [&] {
    const QString s = QString::fromLatin1(text);
    if (lastLineComplete_) {
      lines_.append(s);
    } else {
      lines_.last().append(s);
    }
    lastLineComplete_ = true;
    text.clear();
  };
  const qsizetype n = block.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = block[i];
    if (c == 7) continue;
    if (c == '\r' || c == '\n') {
      // An empty line end after a line end (or at the start of a stream) adds nothing.
      if (!text.isEmpty() || !lastLineComplete_) endLine();
      while (i + 1 < n && (block[i + 1] == '\r' || block[i + 1] == '\n')) ++i;
      continue;
    }
    text.append(c);
    for (const TPrompt& p : prompts_) {
      if (!p.prompt.isEmpty() && text.endsWith(p.prompt) && answer) answer(p.answer);
    }
    const qsizetype stored = lastLineComplete_ ? 0 : lines_.last().size();
    if (stored + text.size() >= maxLineLength_) endLine();
  }
  if (!text.isEmpty()) {
    const QString s = QString::fromLatin1(text);
    if (lastLineComplete_) {
      lines_.append(s);
    } else {
      lines_.last().append(s);
    }
    lastLineComplete_ = false;
  }
  const qsizetype last = lastLineComplete_ ? lines_.size() - 1 : lines_.size() - 2;
  if (line) {
    for (qsizetype k = std::max<qsizetype>(first, 0); k <= last; ++k) line(lines_.at(k));
  }
  Trim();
}

void TLineBuffer::AppendStatus(const QString& text) {
  if (lastLineComplete_) {
    lines_.append(text);
  } else {
    lines_.insert(lines_.size() - 1, text);
  }
  Trim();
}

void TLineBuffer::KeepNewest(qsizetype n) {
  if (lines_.size() > n) lines_.remove(0, lines_.size() - std::max<qsizetype>(n, 0));
  if (lines_.isEmpty()) lastLineComplete_ = true;
}

void TLineBuffer::Trim() {
  if (maxLines_ > 0) KeepNewest(maxLines_);
}

void TLineBuffer::Clear() {
  lines_.clear();
  lastLineComplete_ = true;
}
