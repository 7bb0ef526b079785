#include "cli/CliCommand.h"
#include "common/Messages.h"
#include "common/Numbers.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <map>

namespace {
std::map<QString, TCliCommand>& Registry() {
  static std::map<QString, TCliCommand> commands;
  return commands;
}

std::map<QString, std::map<QString, TCliCommand>>& SubRegistry() {
  static std::map<QString, std::map<QString, TCliCommand>> commands;
  return commands;
}

void PrintLines(FILE* to, const QString& usage) {
  for (const QString& line : usage.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    std::fprintf(to, "  tovak-cli %s\n", line.toUtf8().constData());
}

void PrintUsage(FILE* to) {
  std::fprintf(to, "usage: tovak-cli COMMAND [ARGUMENTS]\n");
  for (const auto& [name, cmd] : Registry()) {
    PrintLines(to, cmd.usage);
    for (const auto& [sub, subCmd] : SubRegistry()[name]) PrintLines(to, subCmd.usage);
  }
}
}  // namespace

bool RegisterCliSubcommand(const QString& parent, TCliCommand command) {
  const QString name = command.name;
  SubRegistry()[parent][name] = std::move(command);
  return true;
}

bool RegisterCliCommand(TCliCommand command) {
  const QString name = command.name;
  Registry()[name] = std::move(command);
  return true;
}

void CliOut(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fputc('\n', stdout);
}

void CliErr(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fputc('\n', stderr);
}

int CliFail(const QString& message) {
  CliErr(message);
  return 1;
}

int CliUsage(const QString& usage) {
  for (const QString& line : usage.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    CliErr(QStringLiteral("usage: tovak-cli ") + line);
  return 1;
}

std::optional<double> CliNumber(const QString& text) {
  double v = 0;
  if (!TryStrToFloat(text.trimmed(), &v)) return std::nullopt;
  return v;
}

QByteArray CliReadStdin() {
  QByteArray all;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) all.append(buf, static_cast<qsizetype>(n));
  return all;
}

int main(int argc, char** argv) {
  // Drawing designs needs fonts, which need a GUI application; without a display it
  // draws offscreen.
  const bool draws = argc > 1 && (std::strcmp(argv[1], "tvx") == 0 || std::strcmp(argv[1], "qsl") == 0);
  if (draws && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> appHolder =
      draws ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication& app = *appHolder;
  // Libraries report failures as one line on stderr; the caption is left out.
  SetMessageSink([](const QString& text, const QString&, TMsgKind) { CliErr(text); });
  QStringList args = app.arguments();
  args.removeFirst();
  if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("help")) {
    PrintUsage(args.isEmpty() ? stderr : stdout);
    return args.isEmpty() ? 1 : 0;
  }
  if (args.size() >= 2) {
    const auto subs = SubRegistry().find(args[0]);
    if (subs != SubRegistry().end()) {
      const auto sub = subs->second.find(args[1]);
      if (sub != subs->second.end()) {
        const TCliCommand& cmd = sub->second;
        const int rc = cmd.run(args.mid(2));
        std::fflush(stdout);
        return rc;
      }
    }
  }
  const auto it = Registry().find(args[0]);
  if (it == Registry().end()) {
    CliErr(QStringLiteral("unknown command: ") + args[0]);
    PrintUsage(stderr);
    return 1;
  }
  args.removeFirst();
  const int rc = it->second.run(args);
  std::fflush(stdout);
  return rc;
}
