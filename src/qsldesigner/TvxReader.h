#pragma once
// Reading a project file. Nothing is trusted: every count, length and picture size is
// checked against what is left of the bytes and against the caps of TvxFormat.h, and a
// file that fails any check gives no project at all, so the caller's current design
// stays as it was.
#include "qsldesigner/QslProject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TTvxReadResult {
  bool ok = false;
  int version = 0;
  // On failure: the message for the operator ("Unknown format!", "Error load from file!")
  // and what was wrong, for tovak-cli and the logs.
  QString message;
  QString reason;
  // Values out of range that were set to their limits (label steps and sizes, counts).
  QStringList warnings;
  TQslProject project;
};

TTvxReadResult ReadTvx(const QByteArray& bytes, const TProjectDefaults& defaults = {});
TTvxReadResult ReadTvxFile(const QString& path, const TProjectDefaults& defaults = {});
