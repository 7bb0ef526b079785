#pragma once
// The keys of the "General setup" dialog that the shell owns: where each lives in the main
// settings file, its kind and default, and the checks made before anything is written.
#include "shell/TvIniFile.h"

#include <QMap>
#include <QString>

#include <vector>

enum class TSetupKind { String, Bool, Integer, Char };

struct TSetupKey {
  const char* section;
  const char* key;
  TSetupKind kind;
  const char* def;    // default as text; "True"/"False" for booleans
  const char* label;  // caption of the field
  const char* page;   // the dialog page the field is on
};

// Every key, in the order the dialog shows them.
const std::vector<TSetupKey>& GeneralSetupKeys();
// "<Section>/<Key>", the name of a value in a TSetupValues map.
QString SetupValueName(const TSetupKey& key);

using TSetupValues = QMap<QString, QString>;
// The values as stored, with the defaults where a key is missing.
TSetupValues ReadGeneralSetup(const TTvIniFile& main);
// Checks the values and writes them. A difference from UTC that does not convert shows
// "Wrong different from UTC value!", a home position that is not valid "Error in home
// Latitude!" or "Error in home Longitude!" (caption "Error!"); then nothing is written and
// the result is false.
bool WriteGeneralSetup(TTvIniFile& main, const TSetupValues& values);
