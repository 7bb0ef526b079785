#pragma once
// "Search" (Ctrl+F): typing a call moves the log to the first matching record or, with
// "Show filtred QSO", filters the log to the matching records. Enter keeps the record and
// closes; Esc goes to the last record and closes; both remove the filter.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class TTarnDataset;

class TSearchForm : public QWidget {
  Q_OBJECT

 public:
  TSearchForm(TTarnDataset* log, QWidget* owner);
  QLineEdit* CallEdit() const { return edit_; }
  QCheckBox* ShowFiltered() const { return filtered_; }
  // "Call <text> not found!" while no call starts with the text, else empty.
  QLabel* NotFoundLabel() const { return notFound_; }
  // The text last typed, for the next and previous match keys.
  QString LastText() const { return lastText_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TextChanged(const QString& text);
  void RemoveFilter();

  TTarnDataset* log_;
  QLineEdit* edit_;
  QCheckBox* filtered_;
  QLabel* notFound_;
  QString lastText_;
};
