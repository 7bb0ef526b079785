#pragma once
// The settings of the rigctld connections, one page per radio: whether the radio is used,
// where rigctld listens, and whether the logger starts rigctld itself (rig model, device,
// speed, PTT through CAT). OK writes [Rigctld1] and [Rigctld2] of the main settings file;
// they take effect when CAT starts again (OK of "Radio setup").
#include "radio/RigctldSettings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class TTvIniFile;

class TRigctldSetupForm : public QDialog {
  Q_OBJECT

 public:
  TRigctldSetupForm(TTvIniFile& main, QWidget* parent = nullptr);
  TRigctldSettings Page(int radio) const;
  void accept() override;

 private:
  struct TPage {
    QCheckBox* use = nullptr;
    QLineEdit* host = nullptr;
    QSpinBox* port = nullptr;
    QCheckBox* start = nullptr;
    QSpinBox* model = nullptr;
    QLineEdit* device = nullptr;
    QComboBox* speed = nullptr;
    QCheckBox* ptt = nullptr;
    QSpinBox* poll = nullptr;
    QSpinBox* timeout = nullptr;
  };
  QWidget* BuildPage(int radio, TPage& p);

  TTvIniFile& main_;
  std::array<TPage, 2> pages_;
};
