#pragma once
// The print commands' hand-off: the chosen contacts go to an ADIF file and the designer
// program prints them with a design ("Log" pages or "QSL" labels).
#include <QString>
#include <QStringList>

class TTvIniFile;

enum class TPrintKind { Log, Qsl };

// [LabelSetup] LogForm or QSLForm, with the setup's default under the data folder.
QString PrintDesignPath(TTvIniFile& main, TPrintKind kind);
// The message when that design does not exist (caption "Error!").
QString PrintDesignMissingText(const QString& design);

// How the designer program is started: the program beside this one, with the design and
// the hand-off file as two arguments (no shell, so no path needs quoting).
struct TProgramCall {
  QString program;
  QStringList arguments;
};
TProgramCall DesignerCall(const QString& design, const QString& handOff);
// The designer on its own, to design ("Show QSL and log design").
TProgramCall DesignerCall();
