// tovak-cli ini get|set|sections: read and write settings files.
#include "cli/CliCommand.h"
#include "settings/TvIniFile.h"

namespace {
const char kUsage[] =
    "ini get FILE SECTION KEY [DEFAULT]\n"
    "ini set FILE SECTION KEY VALUE\n"
    "ini sections FILE";

int RunIni(const QStringList& args) {
  const QString usage = QString::fromLatin1(kUsage);
  if (args.isEmpty()) return CliUsage(usage);
  const QString& verb = args[0];
  if (verb == QLatin1String("get") && (args.size() == 4 || args.size() == 5)) {
    const TTvIniFile file(args[1], false);
    CliOut(file.ReadString(args[2], args[3], args.size() == 5 ? args[4] : QString()));
    return 0;
  }
  if (verb == QLatin1String("set") && args.size() == 5) {
    TTvIniFile file(args[1], false);
    file.WriteString(args[2], args[3], args[4]);
    return file.Flush() ? 0 : 1;
  }
  if (verb == QLatin1String("sections") && args.size() == 2) {
    const TTvIniFile file(args[1], false);
    for (const QString& name : file.Sections()) CliOut(name);
    return 0;
  }
  return CliUsage(usage);
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("ini"), QString::fromLatin1(kUsage), RunIni);
