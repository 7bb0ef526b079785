#pragma once
// The text editor of a figure ("Editor"): the text with its Macros list and font on one
// page, the visible sides, alignments and picture on the other.
#include "qsldesigner/QslProject.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;

class TEditTextForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEditTextForm(QWidget* parent = nullptr);
  // Shows `figure`'s values; Result() gives them back after OK.
  void Load(const TFigureObj& figure);
  TFigureObj Result() const { return figure_; }
  QPlainTextEdit* TextEdit() const { return text_; }
  QListWidget* Macros() const { return macros_; }

 private:
  void AppendMacro(const QString& name);
  void ChooseFont();
  void Store();

  TFigureObj figure_;
  QPlainTextEdit* text_;
  QListWidget* macros_;
  QLabel* fontLabel_;
  QCheckBox* sides_[4];
  QComboBox* valign_;
  QComboBox* halign_;
  QLabel* pictureLabel_;
};
