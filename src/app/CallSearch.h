#pragma once
// The log filter of the search window.
#include <QString>

// The typed text as a call mask: the text without blanks around.
QString CallSearchMask(const QString& typed);
// `Call like "<mask>*"`, the filter expression of the search window; the mask is quoted
// as every filter value is, so no typed character can end the value early.
QString CallSearchFilter(const QString& typed);
