#pragma once
// Where the logger finds hamlib's rigctld for radio 1 and radio 2, and how it starts one
// itself when asked. Kept in the main settings file, sections [Rigctld1] and [Rigctld2].
#include <QString>
#include <QStringList>

class TTvIniFile;

struct TRigctldSettings {
  bool use = true;  // radio 1 is used by default, radio 2 not
  QString host = QStringLiteral("127.0.0.1");
  int port = 4532;  // radio 2: 4533
  // Start rigctld with the model, device and speed below, and stop it at exit.
  bool startDaemon = false;
  int model = 1;     // hamlib rig model number (1: the dummy radio)
  QString device;    // serial device, e.g. /dev/ttyUSB0; empty: rigctld's default
  int speed = 0;     // serial speed; 0: the model's default
  bool pttByCat = false;  // rigctld keys the transmitter through CAT (-P RIG)
  int pollInterval = 100;  // ms between the starts of two poll cycles
  int timeout = 2000;      // ms to wait for a connection or a reply
};

QString RigctldSection(int radio);  // "Rigctld1", "Rigctld2"
TRigctldSettings ReadRigctldSettings(const TTvIniFile& ini, int radio);
void WriteRigctldSettings(TTvIniFile& ini, int radio, const TRigctldSettings& s);
// The argument list rigctld is started with (no shell is involved).
QStringList RigctldArguments(const TRigctldSettings& s);
// "HOST:PORT" parsed; false for a missing host or a port outside 1..65535.
bool ParseHostPort(const QString& text, QString* host, int* port);
