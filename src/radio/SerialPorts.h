#pragma once
// The serial ports offered by the setup dialogs.
#include <QString>
#include <QStringList>

// Device paths of the serial ports present on the system: USB adapters, ACM devices,
// on-board UARTs that really exist (sysfs reports a port type), Bluetooth RFCOMM links, and
// the stable /dev/serial/by-id names. Sorted, without duplicates. `root` replaces "/" for
// tests.
QStringList SerialPortNames(const QString& root = QStringLiteral("/"));

// The list for a port selector: the system's ports, plus `current` (a path the operator
// typed or a stored name) when it is not among them.
QStringList SerialPortChoices(const QString& current, const QString& root = QStringLiteral("/"));
