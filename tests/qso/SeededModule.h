#pragma once
// The band and mode module opened on an empty data folder: its tables come from the seed
// the build put in the program folder.
#include "common/DataFolder.h"
#include "qso/BandModeData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

struct TSeededModule : ::testing::Test {
  TTestDataFolder folder;
  TBandModeDataModule data;
  void SetUp() override {
    ResetFolders();
    ASSERT_TRUE(data.Open(folder.Path()));
  }
  void TearDown() override { ResetFolders(); }
};
