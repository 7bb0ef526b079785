#pragma once
// The settings the ADIF reader and writer follow, read once per file from the main
// settings file:
//   [ConvertADIFField] ADIFField1..ADIFField5   "FROM#TO": a tag read as FROM is taken as TO
//   [SetADIFField]     USER1..USER3             the tag names the user fields are written under
#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

class TTvIniFile;

struct TAdifRename {
  QByteArray from;  // upper case
  QByteArray to;    // upper case, never empty
};

struct TAdifSettings {
  // The renaming entries in the order they are tried; the first whose FROM matches wins.
  std::vector<TAdifRename> renames;
  // The tag names of the user fields 1-3.
  std::array<QByteArray, 3> userTags{"USERDEF1", "USERDEF2", "USERDEF3"};
};

// The two sections above; entries that are missing or empty give the defaults.
TAdifSettings ReadAdifSettings(const TTvIniFile& main);

// [SetADIFField] "USER" + n (n = 1..3); "USERDEF" + n when missing or empty.
QString AdifUserTag(const TTvIniFile& main, int n);
