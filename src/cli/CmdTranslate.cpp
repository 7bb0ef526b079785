// tovak-cli translate LNGFILE TEXT: the translation of one text with a language file.
#include "cli/CliCommand.h"
#include "settings/LanguageFile.h"

namespace {
const char kUsage[] = "translate LNGFILE TEXT";

int RunTranslate(const QStringList& args) {
  if (args.size() != 2) return CliUsage(QString::fromLatin1(kUsage));
  TLanguageFile language;
  if (!language.Load(args[0])) return CliFail(QStringLiteral("Can not read language file ") + args[0]);
  CliOut(language.Translate(args[1]));
  return 0;
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("translate"), QString::fromLatin1(kUsage), RunTranslate);
