#pragma once
// Sub-commands of tovak-cli. Each Cmd*.cpp file registers its commands with
// TOVAK_CLI_COMMAND; main() dispatches on the first argument.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TCliCommand {
  QString name;   // first word after tovak-cli, e.g. "ini"
  QString usage;  // one or more usage lines, without the program name
  // Receives the arguments after the name; returns the exit code.
  std::function<int(const QStringList& args)> run;
};

bool RegisterCliCommand(TCliCommand command);
// A second word under a command registered elsewhere ("table filter" beside "table dump"):
// main() tries these before the command itself. `command.name` is the second word.
bool RegisterCliSubcommand(const QString& parent, TCliCommand command);

// Output helpers: UTF-8, "\n" line ends.
void CliOut(const QString& line);     // one line on stdout
void CliErr(const QString& line);     // one line on stderr
int CliFail(const QString& message);  // one line on stderr, returns 1
// Prints the command's usage lines on stderr and returns 1.
int CliUsage(const QString& usage);
// Reads all of standard input.
QByteArray CliReadStdin();
// A number as the user typed it (surrounding blanks allowed); nullopt when it is not one.
std::optional<double> CliNumber(const QString& text);

#define TOVAK_CLI_CONCAT2(a, b) a##b
#define TOVAK_CLI_CONCAT(a, b) TOVAK_CLI_CONCAT2(a, b)
#define TOVAK_CLI_COMMAND(...) \
  static const bool TOVAK_CLI_CONCAT(gCliRegistered_, __LINE__) = RegisterCliCommand(TCliCommand{__VA_ARGS__})
#define TOVAK_CLI_SUBCOMMAND(parent, ...)                           \
  static const bool TOVAK_CLI_CONCAT(gCliRegistered_, __LINE__) = \
      RegisterCliSubcommand(parent, TCliCommand{__VA_ARGS__})
