#pragma once
// hamlib's rotctld as a rotor controller: its extended answers ("+\set_pos"), each ending
// in "RPRT <code>".
#include "radio/RotorLink.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What one answer said.
struct TRotctldReply {
  bool done = false;  // the closing "RPRT" line was seen
  int code = 0;       // its code: 0 is success, negative a hamlib error
  std::optional<double> azimuth;
  std::optional<double> elevation;
};

// Takes one line of an answer (without its line end) into *reply; true when it was the
// closing line. Lines it does not know are skipped.
bool ParseRotctldLine(const QByteArray& line, TRotctldReply* reply);

// Reads one whole answer; false with *error on a time-out, a lost link, a reply that runs
// on too long, or a non-zero code.
bool ReadRotctldReply(TRotorLink& link, TRotctldReply* reply, QString* error, int timeoutMs = 3000);

// Asks the position; false with *error when no azimuth came back.
bool RotctldPosition(TRotorLink& link, double* azimuth, QString* error);

// Sends a turn to `azimuth`, then asks the position until the rotator stands still: within
// one degree of the heading, or anywhere for `stillMs`; at most `timeoutMs`. *reported is
// the last azimuth read.
bool RotctldTurnAndWait(TRotorLink& link, int azimuth, double* reported, QString* error, int timeoutMs = 180000,
                        int stillMs = 3000);
