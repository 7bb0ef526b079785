#pragma once
// The keys of the "General setup" dialog: where each lives in the main settings file, its
// kind and default, and the checks made before anything is written. The passwords of the
// online services go to the password store, never into the file; the status looks
// ([ColorOfCountryStatus]) are written with the rest.
#include "settings/TvIniFile.h"
#include "app/Passwords.h"

#include <QMap>
#include <QString>

#include <vector>

// Password: a string kept in the password store under "<Section>/<Key>".
enum class TSetupKind { String, Bool, Integer, Char, Password };

struct TSetupKey {
  const char* section;
  const char* key;
  TSetupKind kind;
  const char* def;    // default as text; "True"/"False" for booleans
  const char* label;  // caption of the field
  const char* page;   // the dialog page the field is on
  const char* group;  // the titled group on that page, empty for none
  // The range of an integer value (a port 1..65535, minutes 1..1440); unused otherwise.
  int min = 0;
  int max = 0;
};

// Every key, in the order the dialog shows them.
const std::vector<TSetupKey>& GeneralSetupKeys();
// "<Section>/<Key>", the name of a value in a TSetupValues map.
QString SetupValueName(const TSetupKey& key);
// The key's default as the dialog shows it, "<data>" made the data folder.
QString SetupDefaultValue(const TSetupKey& key);

struct TStatusLooks;

using TSetupValues = QMap<QString, QString>;
// The values as stored, with the defaults where a key is missing. Passwords come from
// `store`; a plain-text password still in the file is moved there (see ReadSettingsPassword).
TSetupValues ReadGeneralSetup(TTvIniFile& main, TPasswordStore& store = PasswordStore());
// At start-up: moves every plain-text password the file still holds (an older
// installation's) into `store`. Asks the store nothing when the file holds none, so a
// locked keyring is not woken at every start. True when the file changed.
bool MoveSettingsPasswords(TTvIniFile& main, TPasswordStore& store = PasswordStore());
// The check of the home position's fields: empty when latitude and longitude both form a
// valid position, else "Error in home Latitude!" or "Error in home Longitude!". The dialog
// runs it as the fields are typed; writing runs it again.
QString HomePositionError(const TSetupValues& values);

// Checks the values and writes them, with `looks` when given. A difference from UTC that
// does not convert shows "Wrong different from UTC value!", a home position that is not
// valid "Error in home Latitude!" or "Error in home Longitude!" (caption "Error!"); then
// nothing is written and the result is false. A password is written to `store` only when
// it changed, and its key is taken out of the file.
bool WriteGeneralSetup(TTvIniFile& main, const TSetupValues& values, TPasswordStore& store = PasswordStore(),
                       const TStatusLooks* looks = nullptr);
