#pragma once
// "Set fields": the log field an entry edit is bound to, its label's caption, its place in
// the tab order and whether Tab stops on it. For a fixed caption label only the caption.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class TSetFieldsDialog : public QDialog {
  Q_OBJECT

 public:
  // An edit: `fields` to choose from, with `field` chosen.
  TSetFieldsDialog(const QStringList& fields, const QString& field, const QString& caption, int tabOrder,
                   bool tabStop, QWidget* parent = nullptr);
  // A label: the caption only.
  explicit TSetFieldsDialog(const QString& caption, QWidget* parent = nullptr);

  QString Field() const;
  QString Caption() const;
  int TabOrder() const;
  bool TabStop() const;

  QComboBox* FieldBox() const { return fieldBox_; }
  QLineEdit* CaptionEdit() const { return captionEdit_; }
  QSpinBox* TabOrderBox() const { return tabOrderBox_; }
  QCheckBox* TabStopBox() const { return tabStopBox_; }

 private:
  void Build(bool captionOnly);

  QComboBox* fieldBox_ = nullptr;
  QLineEdit* captionEdit_ = nullptr;
  QSpinBox* tabOrderBox_ = nullptr;
  QCheckBox* tabStopBox_ = nullptr;
};
