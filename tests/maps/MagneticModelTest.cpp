#include "maps/MagneticModel.h"
#include "support/TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
std::optional<TMagneticModel> Shipped() {
  return TMagneticModel::Load(QStringLiteral(TOVAK_BUILD_DATA_DIR) + "/WMM.cof");
}

// The test values published with the WMM2025 model: year, height (km), latitude,
// longitude, X, Y, Z (nT), declination (degrees).
TEST(MagneticModel, MatchesThePublishedTestValues) {
  const auto model = Shipped();
  ASSERT_TRUE(model);
  EXPECT_DOUBLE_EQ(model->Epoch(), 2025.0);
  EXPECT_EQ(model->Name(), "WMM-2025");
  const double values[][8] = {
      {2025.0, 0, 80, 0, 6521.6, 145.9, 54791.5, 1.28},        {2025.0, 0, 0, 120, 39677.8, -109.6, -10580.2, -0.16},
      {2025.0, 0, -80, 240, 6117.5, 15751.9, -52022.5, 68.78}, {2025.0, 100, 80, 0, 6216.0, 92.4, 52598.8, 0.85},
      {2025.0, 100, 0, 120, 37688.6, -96.2, -10152.1, -0.15},  {2025.0, 100, -80, 240, 5907.6, 14780.3, -49540.7, 68.21},
      {2027.5, 0, 80, 0, 6500.8, 294.5, 54869.4, 2.59},        {2027.5, 0, 0, 120, 39701.6, -167.4, -10381.8, -0.24},
      {2027.5, 0, -80, 240, 6200.7, 15730.3, -51783.7, 68.49}, {2027.5, 100, 80, 0, 6196.7, 233.8, 52670.5, 2.16},
      {2027.5, 100, 0, 120, 37711.5, -148.7, -9969.8, -0.23},  {2027.5, 100, -80, 240, 5984.0, 14760.1, -49317.7, 67.93},
  };
  for (const auto& v : values) {
    const TMagneticField f = model->Compute(v[2], v[3], v[1], v[0]);
    const std::string where = std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
    EXPECT_NEAR(f.x, v[4], 0.1) << where;
    EXPECT_NEAR(f.y, v[5], 0.1) << where;
    EXPECT_NEAR(f.z, v[6], 0.1) << where;
    EXPECT_NEAR(f.declination, v[7], 0.006) << where;
  }
}

TEST(MagneticModel, MalformedFilesAreRefused) {
  QString error;
  EXPECT_FALSE(TMagneticModel::Read("", &error));
  EXPECT_FALSE(TMagneticModel::Read("    2025.0  WMM-2025  11/13/2024\n 13  0  1.0 0.0 0.0 0.0\n", &error));
  EXPECT_TRUE(error.contains("degree 13")) << error.toStdString();
  EXPECT_FALSE(TMagneticModel::Read("    2025.0  WMM-2025  11/13/2024\n  1  2  1.0 0.0 0.0 0.0\n"));
  EXPECT_FALSE(TMagneticModel::Read("    2025.0  WMM-2025  11/13/2024\n  1  0  x 0.0 0.0 0.0\n"));
  EXPECT_FALSE(TMagneticModel::Load("/nonexistent/WMM.cof", &error));
  EXPECT_EQ(error, " Magnetic File missing");
  EXPECT_DOUBLE_EQ(DecimalYear(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC)), 2025.0);
  EXPECT_DOUBLE_EQ(DecimalYear(QDateTime(QDate(2024, 7, 2), QTime(0, 0), Qt::UTC)), 2024.5);
}

TEST(MagneticModel, CliPrintsTheDeclination) {
  const TCliResult r = RunCli({"gps", "declination", "-80", "240", "0", "2027.5"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "68.49\n");
  EXPECT_EQ(RunCli({"gps", "declination", "0", "120", "100", "2025"}).out, "-0.15\n");
  EXPECT_EQ(RunCli({"gps", "declination", "95", "0", "0", "2025"}).exitCode, 1);
  const TCliResult missing = RunCli({"gps", "declination", "0", "0", "0", "2025"}, {},
                                    {"TOVAK_PROGRAM_DIR=/nonexistent"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "Magnetic File missing\n");
}
}  // namespace
