#pragma once
// The log filter of the search window.
#include <QString>

// The typed text as a call mask: blanks around and the characters that would end or
// escape the quoted value (", \) are dropped, since no call sign holds them.
QString CallSearchMask(const QString& typed);
// `Call like "<mask>*"`, the filter expression of the search window.
QString CallSearchFilter(const QString& typed);
