// tovak-cli number TEXT
#include "cli/CliCommand.h"
#include "common/Numbers.h"

namespace {
const char kUsage[] = "number TEXT";

int RunNumber(const QStringList& args) {
  if (args.size() != 1) return CliUsage(QString::fromLatin1(kUsage));
  CliOut(FormatFloat(LenientStrToFloat(args[0])));
  return 0;
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("number"), QString::fromLatin1(kUsage), RunNumber);
