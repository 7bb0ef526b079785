#pragma once
// The "Setup Radio" dialog: pages "RIG 1" and "RIG 2" with the port, line and
// polling settings of each engine and its debug switch. OK runs
// ApplySetupRadio; a wrong rate keeps the dialog open.
#include "radio/ui/SetupRadio.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QTabWidget;

class TSetupRadioForm : public QDialog {
  Q_OBJECT
 public:
  TSetupRadioForm(TRadioSetupTarget& target, const TSetupRadioOptions& options, QWidget* parent = nullptr);

  // The page as it stands (rig 1 or 2).
  TSetupRadioPage Page(int rig) const;

  void accept() override;

 private:
  struct TPageControls {
    QComboBox* radio = nullptr;
    QComboBox* port = nullptr;
    QComboBox* baud = nullptr;
    QComboBox* dataBits = nullptr;
    QComboBox* parity = nullptr;
    QComboBox* stopBits = nullptr;
    QComboBox* dtr = nullptr;
    QComboBox* rts = nullptr;
    QSpinBox* poll = nullptr;
    QSpinBox* timeout = nullptr;
    QCheckBox* debug = nullptr;
  };
  QWidget* BuildPage(int rig, TPageControls& c);
  void Show(const TRigSettings& s, TPageControls& c);

  TRadioSetupTarget& target_;
  TSetupRadioOptions options_;
  QTabWidget* pages_ = nullptr;
  std::array<TPageControls, 2> controls_;
};
