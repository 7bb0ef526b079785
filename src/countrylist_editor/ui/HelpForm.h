#pragma once
// The help window: the symbols of prefix-list patterns, with examples, in English and
// Russian. Esc closes it.
#include <QDialog>

namespace ostrel {

class THelpForm : public QDialog {
  Q_OBJECT

 public:
  explicit THelpForm(QWidget* parent = nullptr);
  // The text the window shows.
  static QString HelpText();
};

}  // namespace ostrel
