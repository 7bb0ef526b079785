#pragma once
// The "Radio setup" dialog, CAT part: which CAT interface the logger uses (none, the built-in
// engine, hamlib's rigctld), which radio it follows, and the buttons that open each engine's
// own settings. "Auto COM-ports list" is written at once when clicked. OK writes [CATSetup]
// CATType and NRadio; the caller then restarts CAT.
#include <QDialog>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class TTvCat;
class TTvIniFile;

class TRadioSetupForm : public QDialog {
  Q_OBJECT

 public:
  TRadioSetupForm(TTvIniFile& main, TTvCat& cat, QWidget* parent = nullptr);
  int CatType() const;
  int RadioNumber() const;  // 0 or 1
  void accept() override;
  // Adds a group of another subsystem (the CW/PTT settings) above the buttons; `save` runs
  // on OK.
  void AddSection(QWidget* section, std::function<void()> save);

 private:
  void UpdateButtons();
  void SetupTvCat();
  void SetupRigctld();

  TTvIniFile& main_;
  TTvCat& cat_;
  QButtonGroup* catGroup_ = nullptr;
  QButtonGroup* radioGroup_ = nullptr;
  QPushButton* tvCatButton_ = nullptr;
  QPushButton* rigctldButton_ = nullptr;
  QCheckBox* autoCom_ = nullptr;
  class QVBoxLayout* layout_ = nullptr;
  std::vector<std::function<void()>> saves_;
};
