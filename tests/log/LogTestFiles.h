#pragma once
// What the log file tests share: the records a saved file holds, a contact added to an open
// log, and waiting for the background saves at the end of a test.
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "table/TableImage.h"

#include <QByteArray>
#include <QString>

// The records of the table file at `path`; -1 when it cannot be read, -2 when it does not parse.
inline int RecordsInFile(const QString& path) {
  QByteArray image;
  QString error;
  if (!LoadImageFile(path, &image, &error)) return -1;
  const TTableReadResult r = ReadTableImage(image, {});
  return r.ok ? static_cast<int>(r.content.records.size()) : -2;
}

// Posts a 14.01 MHz CW contact with `call`.
inline void Add(TDataMod& dm, const QString& call) {
  dm.LogTable.Append();
  dm.LogTable.FieldByName("Call")->SetAsString(call);
  dm.LogTable.FieldByName("Freq")->SetAsFloat(14.01);
  dm.LogTable.FieldByName("Mode")->SetAsString("CW");
  dm.LogTable.Post();
}

// Waits for every background save when it goes out of scope.
struct TSavesFinished {
  ~TSavesFinished() { TLogSaver::Instance().Wait(); }
};
