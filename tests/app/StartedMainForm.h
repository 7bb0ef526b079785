#pragma once
// A main window started offscreen on a data folder of its own, message boxes recorded
// instead of shown; closed and destroyed at the end of the test.
#include "app/ui/MainForm.h"
#include "log/DataMod.h"
#include "support/TestSupport.h"
#include "table/TarnDataset.h"

#include <gtest/gtest.h>

struct TStartedMainForm {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TMainForm form;
  TStartedMainForm() {
    EXPECT_TRUE(form.Startup({}));
    form.show();
  }
  ~TStartedMainForm() {
    form.close();
    form.Destroy();
  }
  TTarnDataset& Log() { return form.DataMod()->LogTable; }
};
