#include "cluster/ui/TvMemo.h"

#include "cluster/ClusterLine.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>

namespace {

const char* const kUrlPrefixes[] = {"http://", "www.", "ftp://", "ftp."};

// How one character is drawn.
struct TLook {
  QColor color;
  QColor background;
  bool bold = false;
  bool underline = false;
  bool operator==(const TLook&) const = default;
};

bool IsBreak(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

}  // namespace

TTvMemo::TTvMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  setFont(QFont(QStringLiteral("Monospace"), 9));
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::IBeamCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void TTvMemo::SetBackground(const QColor& c) {
  if (!c.isValid()) return;
  QPalette p = viewport()->palette();
  p.setColor(QPalette::Base, c);
  viewport()->setPalette(p);
  viewport()->update();
}

void TTvMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    Relayout();
    viewport()->update();
  }
}

int TTvMemo::LineHeight() const { return std::max(1, fontMetrics().height()); }

void TTvMemo::SetLines(const QStringList& lines) {
  lines_ = lines;
  anchor_ = caret_ = TPos();
  Relayout();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  viewport()->update();
}

void TTvMemo::SetWordWrap(bool on) {
  wrap_ = on;
  setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  Relayout();
  viewport()->update();
}

void TTvMemo::Relayout() {
  rows_.clear();
  const QFontMetrics fm = fontMetrics();
  const int width = std::max(20, viewport()->width() - 2);
  int widest = 0;
  for (int i = 0; i < lines_.size(); ++i) {
    const QString& line = lines_.at(i);
    if (!wrap_) {
      rows_.push_back({i, 0, int(line.size())});
      widest = std::max(widest, fm.horizontalAdvance(line));
      continue;
    }
    // Rows break after the last blank that still fits, or inside a word longer than a row.
    int start = 0;
    do {
      int x = 0, end = start, lastBlank = -1;
      while (end < line.size()) {
        x += fm.horizontalAdvance(line.at(end));
        if (x > width && end > start) break;
        if (line.at(end) == QLatin1Char(' ')) lastBlank = end;
        ++end;
      }
      if (end < line.size() && lastBlank >= start) end = lastBlank + 1;
      rows_.push_back({i, start, end - start});
      start = end;
    } while (start < line.size());
  }
  const int visible = std::max(1, viewport()->height() / LineHeight());
  verticalScrollBar()->setRange(0, std::max(0, int(rows_.size()) - visible));
  verticalScrollBar()->setPageStep(visible);
  horizontalScrollBar()->setRange(0, wrap_ ? 0 : std::max(0, widest + 2 - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

void TTvMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
  Relayout();
  if (atEnd) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

std::pair<int, int> TTvMemo::WordAt(const QString& line, int column) {
  column = std::clamp(column, 0, int(line.size()));
  int from = column, to = column;
  while (from > 0 && !IsBreak(line.at(from - 1))) --from;
  while (to < line.size() && !IsBreak(line.at(to))) ++to;
  return {from, to};
}

QString TTvMemo::UrlOfWord(const QString& word) {
  for (const char* prefix : kUrlPrefixes) {
    if (!word.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) continue;
    if (word.size() == qsizetype(strlen(prefix))) return {};
    if (word.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) return QStringLiteral("http://") + word;
    if (word.startsWith(QLatin1String("ftp."), Qt::CaseInsensitive)) return QStringLiteral("ftp://") + word;
    return word;
  }
  return {};
}

void TTvMemo::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QFontMetrics fm = fontMetrics();
  const int h = LineHeight();
  const QColor text = palette().color(QPalette::Text);
  const TPos selFrom = std::min(anchor_, caret_), selTo = std::max(anchor_, caret_);
  const int dx = 1 - horizontalScrollBar()->value();
  int cachedLine = -1;
  std::vector<TLook> looks;
  for (int r = verticalScrollBar()->value(), y = 0; r < int(rows_.size()) && y < viewport()->height(); ++r, y += h) {
    const TRow& row = rows_[size_t(r)];
    const QString& line = lines_.at(row.line);
    if (row.line != cachedLine) {
      // The look of every character of the line.
      cachedLine = row.line;
      looks.assign(size_t(line.size()), TLook{text, {}, false, false});
      if (IsTelnetMemo) {
        if (line.startsWith(QLatin1String("DX de")) && line.size() > 39) {
          for (int c = 26; c < 39; ++c) looks[size_t(c)] = TLook{Qt::red, Qt::yellow, true, false};
        } else {
          QColor color = text;
          if (line.startsWith(QLatin1String("To ALL"))) color = AnnounceColor;
          else if (line.startsWith(QLatin1String("WWV"))) color = WWVColor;
          else if (MatchesTalkMask(line)) color = MessagesColor;
          for (TLook& l : looks) l.color = color;
        }
      } else if (OnKeyWord) {
        for (int c = 0; c < line.size();) {
          const auto [from, to] = WordAt(line, c);
          if (to > from && OnKeyWord(line.mid(from, to - from)))
            for (int k = from; k < to; ++k) looks[size_t(k)].color = Qt::red;
          c = to + 1;
        }
      }
      if (HighlightURL) {
        for (int c = 0; c < line.size();) {
          const auto [from, to] = WordAt(line, c);
          if (!UrlOfWord(line.mid(from, to - from)).isEmpty())
            for (int k = from; k < to; ++k) looks[size_t(k)] = TLook{Qt::blue, {}, false, true};
          c = to + 1;
        }
      }
      // The selection in the system's highlight colours.
      for (int c = 0; c < line.size(); ++c) {
        const TPos at{row.line, c};
        if (!(at < selFrom) && at < selTo) {
          looks[size_t(c)].color = palette().color(QPalette::HighlightedText);
          looks[size_t(c)].background = palette().color(QPalette::Highlight);
        }
      }
    }
    // Runs of one look.
    int x = dx;
    for (int c = row.start; c < row.start + row.length;) {
      int e = c + 1;
      while (e < row.start + row.length && looks[size_t(e)] == looks[size_t(c)]) ++e;
      const TLook& look = looks[size_t(c)];
      QFont f = font();
      f.setBold(look.bold);
      f.setUnderline(look.underline);
      p.setFont(f);
      const QString piece = line.mid(c, e - c);
      const int w = QFontMetrics(f).horizontalAdvance(piece);
      if (look.background.isValid()) p.fillRect(x, y, w, h, look.background);
      p.setPen(look.color);
      p.drawText(x, y + fm.ascent(), piece);
      x += w;
      c = e;
    }
  }
}

TTvMemo::TPos TTvMemo::PosAt(QPoint pt) const {
  if (rows_.empty()) return {};
  const int r = std::clamp(verticalScrollBar()->value() + pt.y() / LineHeight(), 0, int(rows_.size()) - 1);
  const TRow& row = rows_[size_t(r)];
  const QString& line = lines_.at(row.line);
  const QFontMetrics fm = fontMetrics();
  int x = 1 - horizontalScrollBar()->value(), c = row.start;
  for (; c < row.start + row.length; ++c) {
    const int w = fm.horizontalAdvance(line.at(c));
    if (pt.x() < x + w / 2) break;
    x += w;
  }
  return {row.line, c};
}

void TTvMemo::mousePressEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  const int r = verticalScrollBar()->value() + pt.y() / LineHeight();
  if (event->button() == Qt::LeftButton) {
    caret_ = PosAt(pt);
    if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = caret_;
    viewport()->update();
  }
  if (event->button() == Qt::LeftButton && r >= 0 && r < int(rows_.size()))
    emit LineClicked(lines_.at(rows_[size_t(r)].line));
  QAbstractScrollArea::mousePressEvent(event);
}

void TTvMemo::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  if (event->buttons() & Qt::LeftButton) {
    caret_ = PosAt(pt);
    viewport()->update();
    return;
  }
  const int r = verticalScrollBar()->value() + pt.y() / LineHeight();
  const QString hint =
      lineHint && r >= 0 && r < int(rows_.size()) ? lineHint(lines_.at(rows_[size_t(r)].line)) : QString();
  if (hint.isEmpty()) {
    QToolTip::hideText();
    viewport()->setCursor(Qt::IBeamCursor);
  } else {
    viewport()->setCursor(Qt::PointingHandCursor);
    QToolTip::showText(event->globalPosition().toPoint(), hint, viewport());
  }
}

void TTvMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  const TPos at = PosAt(event->position().toPoint());
  if (at.line < lines_.size() && !rows_.empty()) {
    const QString& line = lines_.at(at.line);
    const auto [from, to] = WordAt(line, at.column);
    anchor_ = {at.line, from};
    caret_ = {at.line, to};
    viewport()->update();
    const QString url = UrlOfWord(line.mid(from, to - from));
    if (!url.isEmpty()) {
      // Only web and file-transfer addresses are handed to the desktop.
      const QUrl u(url);
      if (u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https") ||
                          u.scheme() == QLatin1String("ftp"))) {
        QDesktopServices::openUrl(u);
        emit UrlOpened(url);
      }
    }
    emit LineDoubleClicked(line);
  }
  QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void TTvMemo::SelectAll() {
  if (lines_.isEmpty()) return;
  anchor_ = {0, 0};
  caret_ = {int(lines_.size()) - 1, int(lines_.last().size())};
  viewport()->update();
}

QString TTvMemo::SelectedText() const {
  if (!HasSelection()) return {};
  const TPos from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  QStringList parts;
  for (int i = from.line; i <= to.line && i < lines_.size(); ++i) {
    const QString& line = lines_.at(i);
    const int a = i == from.line ? from.column : 0;
    const int b = i == to.line ? to.column : int(line.size());
    parts << line.mid(a, b - a);
  }
  return parts.join(QLatin1Char('\n'));
}

void TTvMemo::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    return;
  }
  if (event->matches(QKeySequence::Copy) && HasSelection()) {
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(SelectedText());
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}
