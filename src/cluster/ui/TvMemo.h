#pragma once
// The text view of the telnet, announce, message and localhost pages: read-only lines that
// it paints itself. As a telnet view it colours by line class: the DX call column of a spot
// line in bold red on yellow, announcements, WWV and talk in their own colours.
#include <QAbstractScrollArea>
#include <QColor>
#include <QStringList>

class TTvMemo : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TTvMemo(QWidget* parent = nullptr);

  void SetLines(const QStringList& lines);  // scrolled to the end
  const QStringList& Lines() const { return lines_; }

  bool IsTelnetMemo = false;
  QColor AnnounceColor = Qt::darkGreen;
  QColor WWVColor = Qt::red;
  QColor MessagesColor = Qt::blue;

 signals:
  // A click on a line (its text).
  void LineClicked(const QString& line);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int LineHeight() const;
  void UpdateScroll();

  QStringList lines_;
};
