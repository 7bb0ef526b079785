#pragma once
// "Select log type": the configuration chooser shown at start while the flag file
// Configs/SelectLogType.ftv exists, at the first start and always on "Reload Tovak". OK or a
// double-click takes a configuration; Escape closes it without a choice.
#include "app/StartupChoices.h"

#include <QDialog>

class QCheckBox;
class QListWidget;

class TSelectLogTypeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSelectLogTypeForm(const QString& dataFolder, QWidget* parent = nullptr);

  // The configuration of the item chosen last (the general "Default" until then).
  TConfigFiles Chosen() const;
  QListWidget* GeneralList() const { return general_; }
  QListWidget* ContestList() const { return contest_; }
  QCheckBox* ShowNextTime() const { return showNext_; }
  // Takes the selected item of the list entered last; nothing when none is selected.
  void TakeSelection();
  // Fills both lists again from the configuration folders.
  void Refill();

 protected:
  void done(int result) override;

 private:
  void ContextMenu(QListWidget* list, const QPoint& pos);

  QString dataFolder_;
  QListWidget* general_;
  QListWidget* contest_;
  QCheckBox* showNext_;
  bool lastContest_ = false;
  TConfigFiles chosen_;
};
