/*
 * Decides from a file's header whether it is a LoTW or eQSL confirmation report. The PROGRAMID,
 * read by TAdifReader, is checked first; the free text in front of "<EOH>" is checked second.
 */
#include "exchange/ConfirmationReport.h"

#include "exchange/AdifReader.h"

#include <QBuffer>
#include <QFile>

TConfirmationService ConfirmationServiceOfHeader(QByteArrayView start) {
  // A lower-cased copy finds "<EOH>" in any case; the + 5 keeps the tag itself in the part given
  // to the reader.
  const QByteArray lower = start.toByteArray().toLower();
  const qsizetype eoh = lower.indexOf("<eoh>");
  if (eoh < 0) return TConfirmationService::None;
  // The header's tags through the reader, so that PROGRAMID is read by the same rules as
  // in an import.
  QByteArray header = start.first(eoh + 5).toByteArray();
  QBuffer buffer(&header);
  buffer.open(QIODevice::ReadOnly);
  TAdifReader reader;
  reader.SetInput(&buffer);
  reader.ReadAdifFile([](TQSORecord&, const QByteArray&) {});
  const QString id = reader.HeaderProgramId().trimmed();
  if (id.compare(QLatin1String("LoTW"), Qt::CaseInsensitive) == 0) return TConfirmationService::LoTW;
  // LoTW must match the whole trimmed id, eQSL only its start, so "eQSL.cc DownloadInBox" counts.
  if (id.startsWith(QLatin1String("eQSL"), Qt::CaseInsensitive)) return TConfirmationService::Eqsl;
  const QByteArray text = lower.left(eoh);
  if (text.contains("logbook of the world")) return TConfirmationService::LoTW;
  if (text.contains("received eqsls")) return TConfirmationService::Eqsl;
  return TConfirmationService::None;
}

TConfirmationService ConfirmationReportService(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return TConfirmationService::None;
  // A header that ends beyond the first 64,000 bytes has no "<EOH>" in this part, giving None.
  return ConfirmationServiceOfHeader(file.read(TAdifReader::kBlockSize));
}

QString ConfirmationServiceName(TConfirmationService service) {
  switch (service) {
    case TConfirmationService::LoTW: return QStringLiteral("LoTW");
    case TConfirmationService::Eqsl: return QStringLiteral("eQSL");
    case TConfirmationService::None: break;
  }
  return QString();
}
