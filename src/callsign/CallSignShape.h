#pragma once
// Whether a typed text can be an amateur call sign, for the question before an odd text is
// logged as a contact ("123", a decoder's run-together text).
#include <QString>

// True for a call of "/"-separated parts, one of them a base call (a prefix of one or two
// letters, a letter and a digit, a digit and one or two letters, or letter-digit-letter;
// then one to four digits and one to five letters: K1A, DL1ABC, 3DA0XX, E51ABC, DR2006FIFA),
// the others prefixes or suffixes of up to six letters and digits (DL/, /P, /QRP). Letter case
// does not matter.
bool LooksLikeCallSign(const QString& text);
