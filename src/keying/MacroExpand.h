#pragma once
// Expansion of a CW macro into the text the keyer sends.
//
// In order: the F-key macros [F1]..[F12] of the current layer (a macro inserted for key n
// is itself expanded only for the keys after n, so nesting goes forward only and can never
// loop); "[RX][TX]" and "[TX][RX]" become one space; then the station's [MYCALL], [MYNAME]
// and [MYQTH], the call ([CALL]; the contest call in a contest) with the contest's
// [NRSEND], and the QSO entry's visible fields as [LOGNAME]. Every replacement ignores
// letter case. Values are inserted in one pass and never scanned again, so a name or a
// call that itself holds "[MYCALL]" or "[TX]" stays as it was typed: macro text is only
// text.
#include <QString>

#include <functional>
#include <utility>
#include <vector>

struct TMacroValues {
  // Macro text of F-key n (1..12) in the layer in use.
  std::function<QString(int n)> macro;
  QString myCall, myName, myQth;  // [MainSetup] Call, Name, QTH
  bool contest = false;
  QString call;    // the QSO entry's call, or the contest call in a contest
  QString nrSend;  // contest only: the number or exchange to send
  // Outside a contest: the QSO entry's visible additional fields, as (log name, text).
  std::vector<std::pair<QString, QString>> fields;
};

QString ExpandMacro(const QString& text, const TMacroValues& values);
