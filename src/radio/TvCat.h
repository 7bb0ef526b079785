#pragma once
// TTvCat: the two CAT engines of the logger, radio 1 and radio 2, each with its settings
// file in the data folder ("Rig1.ini", "Rig2.ini"), both reporting to one change handler.
#include "radio/Rig.h"
#include "settings/TvIniFile.h"

#include <QObject>

#include <functional>

class TTvCat : public QObject {
  Q_OBJECT
 public:
  using THandler = std::function<void(TRig* sender, int rigNumber)>;
  explicit TTvCat(THandler onParamsChange, QObject* owner = nullptr);
  ~TTvCat() override;

  TRig& Rig1() { return rig1_; }
  TRig& Rig2() { return rig2_; }
  TTvIniFile& Settings1() { return ini1_; }
  TTvIniFile& Settings2() { return ini2_; }

  void StartAll();
  void StopAll();

 private:
  TTvIniFile ini1_;
  TTvIniFile ini2_;
  TRig rig1_;
  TRig rig2_;
};
