#pragma once
// The "CW/PTT" group of "Radio setup": the port type, the port, the PTT and CW lines, the
// "WinKey2 setup" button and "PTT via CAT", and the digital window's PTT port. Save()
// writes [CWPTTSetup] and the two [RTTYSetup] keys; the caller then restarts the CW link.
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QPushButton;
class TTvIniFile;

class TCwPttGroup : public QGroupBox {
  Q_OBJECT

 public:
  TCwPttGroup(TTvIniFile& main, QWidget* parent = nullptr);
  void Save();
  QComboBox* PortTypeBox() const { return type_; }
  QComboBox* PortBox() const { return port_; }
  QComboBox* PttBox() const { return ptt_; }
  QComboBox* CwBox() const { return cw_; }
  QPushButton* WinKeyButton() const { return winKey_; }

 private:
  void TypeChanged();
  TTvIniFile& main_;
  QComboBox* type_;
  QComboBox* port_;
  QComboBox* ptt_;
  QComboBox* cw_;
  QPushButton* winKey_;
  QCheckBox* pttViaCat_;
  QComboBox* mmvariPort_;
  QComboBox* mmvariLine_;
};
