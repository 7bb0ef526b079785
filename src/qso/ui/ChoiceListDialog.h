#pragma once
// The state, county or contest identifier list a double click in an entry field opens:
// code and description in rows, starting on the field's value; OK, Enter or a double click
// chooses, Cancel or Escape leaves the field as it was.
#include "qso/QsoEntry.h"

#include <QDialog>

class QTableWidget;

class TChoiceListDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TChoiceListDialog(const TEntryChoiceList& list, QWidget* parent = nullptr);

  // The chosen row's code (empty when the list is empty).
  QString Chosen() const;
  QTableWidget* Table() const { return table_; }

 private:
  QTableWidget* table_ = nullptr;
};
