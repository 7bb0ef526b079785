#pragma once
// Reading an ADIF file into cards for printing: any ADIF file, with a record on one line as
// the logging program writes its print hand-off file, or one field per line after a header
// as the confirmation services write their downloads (tag names in any case). A card
// collects up to QSOCountOnQSL contacts with one station, in reading order.
#include "qsldesigner/QsoRect.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;

// More cards than a print run ever needs; reading stops there (a card is a few hundred
// bytes besides the text of its values, so the list itself stays within some ten megabytes).
inline constexpr int kMaxPrintCards = 30000;
// A line longer than this is not one an ADIF writer wrote; it is skipped unread rather
// than held in memory, and the record it belongs to is not printed. A value's length is
// capped there too.
inline constexpr qint64 kMaxAdifLineBytes = 1 << 20;

inline constexpr char kAdifConvertError[] = "Can not convert ADIF file!";

struct TCardReadOptions {
  int qsoCountOnQsl = 1;             // 1-10
  int maxCards = kMaxPrintCards;
  // The main prefix of the country of a call, empty when none is found. Left empty, the
  // process-wide country list is asked.
  std::function<QString(const QString& call)> prefixOf;
  // Called with the running contact count every so often, and once at the end.
  std::function<void(int contacts)> progress;
};

struct TCardReadResult {
  std::vector<TQSORect> cards;
  int contacts = 0;       // records used
  bool ok = true;         // false: reading stopped at a bad line (the cards so far are kept)
  bool capped = false;    // true: reading stopped at maxCards
  QString message;        // what to tell the user when !ok or capped
};

TCardReadResult ReadAdifCards(QIODevice& device, const TCardReadOptions& options);
TCardReadResult ReadAdifCards(const QByteArray& text, const TCardReadOptions& options);
// A file that cannot be opened is reported like a bad file.
TCardReadResult ReadAdifCardsFile(const QString& path, const TCardReadOptions& options);

// The main prefix that the process-wide country list gives `call`, or empty.
QString CountryPrefixOf(const QString& call);
