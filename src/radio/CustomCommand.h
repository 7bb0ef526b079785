#pragma once
// Raw commands typed by the operator: pieces separated by a separator, each either
// "(text)", sent as the characters between the parentheses, or whole pairs of hexadecimal
// digits, sent as bytes.
#include <QByteArray>
#include <QList>
#include <QString>

struct TCustomPiece {
  QByteArray Bytes;
  bool IsText = false;
};

// Splits `text` at every occurrence of `separator` (the whole separator is removed; an empty
// separator gives one piece) and skips empty pieces. A piece that is neither "(text)" nor
// whole hexadecimal pairs fails the whole text: the result is then empty and `error` names
// the piece.
bool ParseCustomCommand(const QString& text, const QString& separator, QList<TCustomPiece>* out,
                        QString* error = nullptr);
