#pragma once
// The text view of the telnet, announce, message and localhost pages: read-only lines that
// it paints itself. As a telnet view it colours by line class: the DX call column of a spot
// line in bold red on yellow, announcements, WWV and talk in their own colours. Otherwise a
// keyword test may colour single words red. Addresses ("http://", "www.", "ftp://", "ftp.")
// can be shown as links; a double click on one opens it. Lines wrap at the view's width
// unless word wrap is off; the mouse selects text.
#include <QAbstractScrollArea>
#include <QColor>
#include <QStringList>

#include <functional>
#include <vector>

class TTvMemo : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TTvMemo(QWidget* parent = nullptr);

  void SetLines(const QStringList& lines);  // scrolled to the end
  const QStringList& Lines() const { return lines_; }

  bool IsTelnetMemo = false;
  bool HighlightURL = false;
  QColor AnnounceColor = Qt::darkGreen;
  QColor WWVColor = Qt::red;
  QColor MessagesColor = Qt::blue;
  // Without IsTelnetMemo: true for a word drawn as a keyword (red).
  std::function<bool(const QString& word)> OnKeyWord;
  // The hint over a line; a line with one gets the hand cursor.
  std::function<QString(const QString& line)> lineHint;

  // The background ("Color" of the view).
  QColor Background() const { return viewport()->palette().color(QPalette::Base); }
  void SetBackground(const QColor& c);

  bool WordWrap() const { return wrap_; }
  void SetWordWrap(bool on);
  // The selected text, lines joined with "\n"; empty without a selection.
  QString SelectedText() const;
  void SelectAll();
  // The word around a position (bounded by blanks and the line's ends).
  static std::pair<int, int> WordAt(const QString& line, int column);
  // The address a word stands for when it begins with one of the four prefixes ("www." and
  // "ftp." get their scheme); empty otherwise.
  static QString UrlOfWord(const QString& word);

 signals:
  // A click and a double click on a line (its text).
  void LineClicked(const QString& line);
  void LineDoubleClicked(const QString& line);
  // A double click on an address; it has been handed to the desktop already.
  void UrlOpened(const QString& url);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;  // a new font relays the rows out

 private:
  struct TPos {
    int line = 0, column = 0;
    bool operator<(const TPos& o) const { return line < o.line || (line == o.line && column < o.column); }
    bool operator==(const TPos& o) const = default;
  };
  // One screen row: a piece of a line.
  struct TRow {
    int line = 0, start = 0, length = 0;
  };
  int LineHeight() const;
  void Relayout();
  TPos PosAt(QPoint p) const;
  bool HasSelection() const { return !(anchor_ == caret_); }

  QStringList lines_;
  std::vector<TRow> rows_;
  bool wrap_ = true;
  TPos anchor_, caret_;
};
