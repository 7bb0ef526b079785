#pragma once
// "Change operator": the operator of the station's contacts, chosen from the station's call
// or typed (upper case). OK writes it to [MainSetup] Operator.
#include <QDialog>

class QComboBox;
class TTvIniFile;

class TChangeOperatorForm : public QDialog {
  Q_OBJECT

 public:
  explicit TChangeOperatorForm(TTvIniFile& main, QWidget* parent = nullptr);
  QString Operator() const;
  void accept() override;

 private:
  TTvIniFile& main_;
  QComboBox* operator_;
};
