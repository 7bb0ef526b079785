#pragma once
// The export windows: the options window ("Options:") and the export window with its
// counters and "Abort"; and what the import and export windows share.
#include "exchange/LogExport.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Tool window that stays on top.
void SetExchangeWindowFlags(QDialog* window);
// A right-aligned counter label ("0") named `name`, wide enough for eight digits.
class QLabel;
QLabel* NewCounterLabel(QWidget* parent, const QString& name);
// Centres the window on the screen it is on (the primary screen when none).
void CentreOnScreen(QWidget* window);

class TConvertToOptionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TConvertToOptionsForm(QWidget* parent = nullptr);
  TExportOptions Options() const;
  // The operator edit's text joins the list (upper case, once); the edit is cleared.
  void AddOperatorFromEdit();
  void DeleteSelectedOperators();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateEnabled();

  QCheckBox* allOperators_;
  QListWidget* operators_;
  QLineEdit* operatorEdit_;
  QCheckBox* onlySelected_;
  QCheckBox* useTimeStamp_;
  QDateEdit* from_;
  QDateEdit* to_;
};

// The export window. Abort works as in the import window: the walk lets the event loop
// turn every few hundred rows with user input allowed; the window is modal and its only
// control is "Abort", which sets the mark the walk tests. Closing it counts as Abort.
class TConvertToForm : public QDialog {
  Q_OBJECT

 public:
  explicit TConvertToForm(QWidget* parent = nullptr);
  void SetTarget(const QString& path);
  void ShowCounters(const TExportCounters& counters);
  bool AbortRequested() const { return abort_; }

 protected:
  void reject() override;

 private:
  bool abort_ = false;
  QLabel* total_;
  QLabel* current_;
  QLabel* converted_;
  QPushButton* abortButton_;
};
