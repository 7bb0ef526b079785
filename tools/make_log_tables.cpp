// make_log_tables OUT_DIR
//
// Writes the data module's auxiliary tables, empty but with their fields, into
// OUT_DIR/DATA, so the first run of a new user has them to copy.
#include "log/LogSchema.h"
#include "table/TableImage.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_log_tables OUT_DIR STAMP\n");
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out + QStringLiteral("/DATA"));
  for (const TAuxTableSpec& spec : AuxTableSpecs()) {
    TTarnFieldList fields;
    for (const TFieldDef& d : spec.fields) fields.Add(MakeField(d.name, d.kind, d.size));
    QByteArray image;
    QString error;
    if (!CreateEmptyImage(fields, &image, &error) ||
        !SaveImageToFile(image, out + QLatin1Char('/') + QString::fromLatin1(spec.file), false, &error)) {
      std::fprintf(stderr, "make_log_tables: %s\n", error.toUtf8().constData());
      return 1;
    }
  }
  QFile stamp(QString::fromLocal8Bit(argv[2]));
  return stamp.open(QIODevice::WriteOnly) ? 0 : 1;
}
