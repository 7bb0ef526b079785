#pragma once
// cwdaemon's answers and requests.
//
// Requests are datagrams; escape requests start with ESC (1B). The echo request "ESC h"
// followed by a tag asks cwdaemon to answer "h" + tag (with a CR LF) once it has keyed the
// text datagram that follows; the keyer tags every character with a sequence number.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The sequence number of an echo reply ("h123", "h123\r\n"); nothing for anything else,
// including numbers beyond 32 bits.
std::optional<uint32_t> ParseCwDaemonEcho(const QByteArray& datagram);

QByteArray CwDaemonEscape(char code, const QByteArray& value = {});
// Words per minute for a speed in characters per minute, within cwdaemon's 5..60.
int CwDaemonWpm(int cpm);
// A character as cwdaemon's text request: Latin-1 printable only; empty for anything else
// (a control character would start an escape request).
QByteArray CwDaemonText(QChar c);

// "HOST:PORT" (default 127.0.0.1:6789); false for a malformed port.
bool ParseCwDaemonAddress(const QString& text, QString* host, uint16_t* port);
