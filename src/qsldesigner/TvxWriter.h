#pragma once
// Writing a project file (always the newest version).
#include "qsldesigner/QslProject.h"

#include <QByteArray>
#include <QString>

QByteArray WriteTvx(const TQslProject& project);
// Writes atomically (a temporary file renamed over the old one), so a failed save leaves
// the previous file whole. False with `error` set when it cannot be written.
bool SaveTvxFile(const QString& path, const TQslProject& project, QString* error = nullptr);
