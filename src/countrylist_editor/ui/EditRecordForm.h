#pragma once
// The record window ("Edit record" / "Append record"): the fields of one country and its
// prefix list with "Add prefix" and "Delete prefix". Enter is OK, Esc is Cancel; what the
// buttons do is TRecordEdit's.
#include "countrylist_editor/RecordEdit.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace ostrel {

class TEditRecordForm : public QDialog {
  Q_OBJECT

 public:
  TEditRecordForm(TRecordEdit* edit, QWidget* parent = nullptr);

  // The buttons' work, for the window and for tests.
  void AddPrefix();
  void DeletePrefix();
  void accept() override;
  void reject() override;

  TRecordTexts Texts() const;

 private:
  void FillList();

  TRecordEdit* edit_;
  QLineEdit* name_;
  QLineEdit* mainPrefix_;
  QLineEdit* waz_;
  QLineEdit* itu_;
  QComboBox* continent_;
  QLineEdit* latitude_;
  QLineEdit* longitude_;
  QLineEdit* utc_;
  QLineEdit* flag_;
  QLineEdit* adif_;
  QLineEdit* entry_;
  QListWidget* list_;
};

}  // namespace ostrel
