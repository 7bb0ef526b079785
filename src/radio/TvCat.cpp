/*
 * Builds both engines on their own settings files with one shared change handler; destruction
 * stops both.
 */
#include "radio/TvCat.h"

#include "common/DataFolder.h"
#include "radio/RigSettings.h"

TTvCat::TTvCat(THandler onParamsChange, QObject* owner)
    : QObject(owner),
      ini1_(DataPath(RigSettingsFileName(1))),
      ini2_(DataPath(RigSettingsFileName(2))),
      rig1_(1, &ini1_, this),
      rig2_(2, &ini2_, this) {
  // Radio 1 receives a copy first; the handler is moved into radio 2 only after that.
  rig1_.OnParamsChange = onParamsChange;
  rig2_.OnParamsChange = std::move(onParamsChange);
}

TTvCat::~TTvCat() { StopAll(); }

void TTvCat::StartAll() {
  rig1_.Start();
  rig2_.Start();
}

void TTvCat::StopAll() {
  rig1_.Stop();
  rig2_.Stop();
}
