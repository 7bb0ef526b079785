#pragma once
// The window of the CAT test bench: "Setup Radio", "Start CAT", "Stop CAT", the
// "Get" group that shows what radio 1 reports and the "Set" group whose every
// change is sent to it (a typed number on Enter or when its field loses focus). Its texts,
// and those of the setup dialog, are in the current language (CurrentLanguage) when one is
// set; the mode and VFO names are the engine's and stay as they are.
#include "cat_bench/TamsikCat.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The engines, made when the window is first shown; null before that and
  // after closing.
  TTamsikCat* Cat() { return cat_.get(); }

  void SetupRadio();
  void StartCat();
  void StopCat();
  // Shows what radio 1 reports in the "Get" group.
  void RefreshGet();

  // The window at the page's size, no larger than `area` (scroll bars show the rest), and
  // inside it. Called with the screen's free area when the window is made.
  void FitInto(const QRect& area);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  static constexpr int kFrameAllowance = 40;  // pixels left for the window frame
  QScrollArea* scroll_ = nullptr;
  void BuildGet(QWidget* group);
  void BuildSet(QWidget* group);
  void SendSwitches();

  std::unique_ptr<TTamsikCat> cat_;

  QLineEdit* getFreq_ = nullptr;
  QLineEdit* getFreqA_ = nullptr;
  QLineEdit* getFreqB_ = nullptr;
  QLineEdit* getRitOffset_ = nullptr;
  QLineEdit* getPitch_ = nullptr;
  QLineEdit* getMode_ = nullptr;
  QComboBox* getVfo_ = nullptr;
  QCheckBox* getRit0_ = nullptr;
  QCheckBox* getRit_ = nullptr;
  QCheckBox* getXit_ = nullptr;
  QCheckBox* getSplit_ = nullptr;
  QCheckBox* getTx_ = nullptr;

  QCheckBox* setRit0_ = nullptr;
  QCheckBox* setRit_ = nullptr;
  QCheckBox* setXit_ = nullptr;
  QCheckBox* setSplit_ = nullptr;
  QCheckBox* setTx_ = nullptr;
};
