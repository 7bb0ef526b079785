#pragma once
// A log for the exchange tests: a fresh data folder, the program's country list, and a
// new empty log in a log context wired as the logger wires it, with the auxiliary tables.
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "exchange/LogExport.h"
#include "exchange/LogImport.h"
#include "log/DataMod.h"
#include "settings/StationProfile.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

class TExchangeLogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadCountryList(CountryListPath()));
    TLogContextSettings s;
    s.main = &main_;
    s.profiles = &profiles_;
    s.readOnlyPlan = true;
    ASSERT_TRUE(context_.Create(s));
    QString error;
    ASSERT_TRUE(Dm().OpenAuxTables(&error)) << error.toStdString();
    ASSERT_TRUE(Dm().CreateNewLog(folder_.File("Log/a.tvk"), &error)) << error.toStdString();
  }
  void TearDown() override { SetCurrentStationProfile(QString()); }

  TDataMod& Dm() { return context_.DataMod(); }
  TTarnTable& Log() { return Dm().LogTable; }

  // Posts one contact through the log's handlers: field=value pairs set in order.
  void Add(const std::vector<std::pair<const char*, QString>>& values) {
    Log().Append();
    for (const auto& [field, value] : values) Log().FieldByName(field)->SetAsString(value);
    Log().Post();
  }

  QString WriteAdif(const QByteArray& content) {
    const QString path = folder_.File(QStringLiteral("in%1.adi").arg(++files_));
    WriteWholeFile(path, content);
    return path;
  }

  TImportEnvironment ImportEnv() {
    TImportEnvironment env;
    env.dataMod = &Dm();
    env.plan = &context_.BandMode();
    env.countries = context_.Countries();
    env.statistics = &context_.Statistics();
    return env;
  }
  TExportEnvironment ExportEnv() {
    TExportEnvironment env;
    env.dataMod = &Dm();
    env.plan = &context_.BandMode();
    env.countries = context_.Countries();
    return env;
  }

  TTestDataFolder folder_;
  TTvIniFile main_;
  TTvIniFile profiles_;
  TLogContext context_;
  int files_ = 0;
};
