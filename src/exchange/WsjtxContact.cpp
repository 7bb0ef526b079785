#include "exchange/WsjtxContact.h"

#include "callsign/CountryList.h"
#include "exchange/AdifReader.h"
#include "exchange/AdifWriter.h"

#include <QBuffer>
#include <QRegularExpression>

using F = TAdifField;

bool ContactFromAdif(const wsjtx::TLoggedAdif& message, const TAdifSettings& settings, TWsjtxContact* contact) {
  QByteArray bytes = message.adif;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TAdifReader reader(settings);
  reader.SetInput(&buffer);
  bool found = false;
  reader.ReadAdifFile([&](TQSORecord& record, const QByteArray& text) {
    if (found || record.Text(F::CALL).trimmed().isEmpty()) return;
    found = true;
    contact->record = record;
    contact->text = text;
    // A record without its own PROGRAMID is named by the text's header, as in a file.
    if (record.Text(F::PROGRAMID).isEmpty() && !reader.HeaderProgramId().isEmpty())
      contact->record.SetText(F::PROGRAMID, reader.HeaderProgramId());
  });
  return found;
}

namespace {

void PutWhen(TQSORecord& r, const QDateTime& when, F dateField, F timeField) {
  if (!when.isValid()) return;
  r.SetText(dateField, when.date().toString(QStringLiteral("yyyyMMdd")));
  r.SetText(timeField, when.time().toString(QStringLiteral("HHmmss")));
}

}  // namespace

TWsjtxContact ContactFromQsoLogged(const wsjtx::TQsoLogged& m) {
  TWsjtxContact c;
  TQSORecord& r = c.record;
  r.SetText(F::CALL, m.dxCall);
  r.Assign(F::GRIDSQUARE, m.dxGrid);
  if (m.txFrequency != 0) r.SetNumber(F::FREQ, double(m.txFrequency) / 1e6);
  r.SetText(F::MODE, m.mode);
  r.SetText(F::RST_SENT, m.reportSent);
  r.SetText(F::RST_RCVD, m.reportReceived);
  if (!m.txPower.isEmpty()) r.Assign(F::TX_PWR, m.txPower);
  r.SetText(F::COMMENT, m.comments);
  r.SetText(F::NAME, m.name);
  PutWhen(r, m.on.isValid() ? m.on : m.off, F::QSO_DATE, F::TIME_ON);
  PutWhen(r, m.off, F::QSO_DATE_OFF, F::TIME_OFF);
  r.SetText(F::OPERATOR, m.operatorCall);
  r.SetText(F::STATION_CALLSIGN, m.myCall);
  r.Assign(F::MY_GRIDSQUARE, m.myGrid);
  r.SetText(F::STX_STRING, m.exchangeSent);
  r.SetText(F::SRX_STRING, m.exchangeReceived);
  r.SetText(F::PROP_MODE, m.propMode);
  c.text = AdifRecordLine(r);
  return c;
}

QString DecodedCall(const QString& message) {
  const QStringList words = message.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  qsizetype at = 1;
  if (!words.isEmpty() && words[0] == QLatin1String("CQ")) {
    // "CQ DX K1ABC FN42", "CQ POTA K1ABC", "CQ 290 K1ABC": a word of letters only or of
    // three digits between CQ and the call directs the call.
    static const QRegularExpression directed(QStringLiteral("^([A-Z]{1,4}|[0-9]{3})$"));
    if (words.size() > 2 && directed.match(words[1]).hasMatch()) at = 2;
  }
  if (at >= words.size()) return {};
  QString call = words[at];
  if (call.startsWith(QLatin1Char('<')) && call.endsWith(QLatin1Char('>'))) call = call.mid(1, call.size() - 2);
  // A call holds a digit and a letter: a grid, report or "RR73" in its place is none.
  static const QRegularExpression shape(QStringLiteral("^(?=.*[0-9])(?=.*[A-Z])[A-Z0-9/]+$"));
  return IsPlausibleCall(call) && shape.match(call).hasMatch() && call != QLatin1String("RR73") ? call : QString();
}
