#pragma once
// The field edits of the QSO entry and their binding to log fields, without widgets: which
// log fields an edit may be re-bound to, and which fields two visible edits share.
#include <QString>
#include <QStringList>

#include <vector>

// One field edit of the window.
struct TEntryField {
  QString component;  // "CallEdit", "NextCallEdit", "Dop1Edit" ...
  QString caption;    // its label's caption
  int tag = 0;        // the bound log field's number; 0 for the next-call field
  int group = 0;      // 0 always shown, 1 with "Show more fields(1)", 2 with "(2)"
  int tabOrder = 0;
  bool tabStop = true;
  QString text;
};

// The log fields numbered above 100 that edit `index` may be bound to: those no other
// visible edit uses, and the edit's own, in the order of their numbers. `visible[i]` tells
// whether edit i is shown.
QStringList FreeLogFields(const std::vector<TEntryField>& fields, const std::vector<bool>& visible, int index);

// The log fields that two or more visible edits are bound to, each once, in the order of
// the first edit that uses them.
QStringList DupeLogFields(const std::vector<TEntryField>& fields, const std::vector<bool>& visible);

// The warning for a log field two visible edits share.
QString DupeFieldMessage(const QString& fieldName);
