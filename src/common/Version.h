#pragma once
// The program version shown in the loading window and in About, and written into exported
// files. It is the project's version, set once in the build.
#include <QString>

inline QString TovakVersion() { return QStringLiteral(TOVAK_VERSION); }
