#pragma once
// The log filter of the search window.
#include <QString>

// The typed text as a call mask: the text without blanks around.
QString CallSearchMask(const QString& typed);
// `Call like "<mask>*"`, the filter expression of the search window; the mask is quoted
// as every filter value is, so no typed character can end the value early.
QString CallSearchFilter(const QString& typed);

class TTarnDataset;
// What the search window's text found in the log.
enum class TCallSearchResult { Empty, Found, NotFound };
// Applies the typed text to the log. With `filtered` the log shows only the records whose
// call starts with the text, the first of them current; without, the filter is off and the
// first such record becomes current. A text no call starts with leaves the current record
// where it is (another call is never picked) and gives NotFound. An empty text gives Empty.
TCallSearchResult ApplyCallSearch(TTarnDataset& log, const QString& typed, bool filtered);
