#pragma once
// The spot machine's two table files in the data folder: the server list "DATA/Telnet.dat"
// (Name, Address, Port, Use) and the login script "DATA/TelnetScript.dat" (Promt,
// Responce). The script can hold a node password, so it is written readable by the owner
// only, from the first byte on.
#include <QString>

#include <vector>

struct TTelnetServer {
  QString name;
  QString address;
  int port = 0;
  bool use = true;
};

struct TScriptLine {
  QString prompt;
  QString response;
};

QString TelnetServersPath();  // data folder + "DATA/Telnet.dat"
QString TelnetScriptPath();   // data folder + "DATA/TelnetScript.dat"

// A missing file reads as an empty list; an unreadable one too, with *error set.
std::vector<TTelnetServer> ReadTelnetServers(const QString& path, QString* error = nullptr);
std::vector<TScriptLine> ReadTelnetScript(const QString& path, QString* error = nullptr);

// Whole files, written atomically with mode 0600; false with *error on failure.
bool WriteTelnetServers(const QString& path, const std::vector<TTelnetServer>& servers, QString* error);
bool WriteTelnetScript(const QString& path, const std::vector<TScriptLine>& script, QString* error);

// "Convert telnets from txt file": one server per line, the words name, address and port.
std::vector<TTelnetServer> ParseTelnetServerText(const QString& text);
