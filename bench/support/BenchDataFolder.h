#pragma once
// A data folder of the benchmark's own, with the build tree's program folder (its country
// list, band plan and other shipped files), set up once per process; the program's country
// list is loaded. Header-only: each benchmark passes its TOVAK_BUILD_DATA_DIR.
#include "callsign/FndCall.h"
#include "common/DataFolder.h"

#include <QTemporaryDir>
#include <QtGlobal>

inline QTemporaryDir& BenchDataFolder(const char* programFolder) {
  static QTemporaryDir dir;
  static const bool set = [programFolder] {
    qputenv("TOVAK_DATA_DIR", dir.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("TOVAK_PROGRAM_DIR")) qputenv("TOVAK_PROGRAM_DIR", programFolder);
    ResetFolders();
    if (!LoadCountryList(CountryListPath())) qFatal("no country list in the program folder");
    return true;
  }();
  (void)set;
  return dir;
}
