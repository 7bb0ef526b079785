#pragma once
// What the digital-mode programs' messages say about contacts and calls, as ADIF records
// and calls: the contact of a "Logged ADIF" or "QSO Logged" message, and the sender's call
// in a decoded line.
#include "exchange/AdifSettings.h"
#include "exchange/QsoRecord.h"
#include "exchange/WsjtxDatagram.h"

#include <QByteArray>
#include <QString>

// The contact with the text stored for it in the bad-record file should it fail.
struct TWsjtxContact {
  TQSORecord record;
  QByteArray text;
};

// The first record with a CALL in the message's ADIF text (its header read as a file's);
// false when it holds none: a contact without a call is no contact.
bool ContactFromAdif(const wsjtx::TLoggedAdif& message, const TAdifSettings& settings, TWsjtxContact* contact);
// The contact of a "QSO Logged" message: its start time (the end time when the sender
// gave no start), the transmit frequency as FREQ, and the other fields by their ADIF names.
TWsjtxContact ContactFromQsoLogged(const wsjtx::TQsoLogged& message);

// The call of the station that sent a decoded line: the word after "CQ" (and after a
// directed-call word such as "DX" or "NA"), else the second word ("K1ABC W9XYZ -12" is
// from W9XYZ). A hashed call keeps its text without the angle brackets. Empty when the
// word is no plausible call.
QString DecodedCall(const QString& message);
