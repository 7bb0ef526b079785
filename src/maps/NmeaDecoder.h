#pragma once
// NMEA 0183 input: the line assembly of the byte stream and the decoding of the RMC, GGA
// and GSA sentences into TGpsData.
//
// Any talker is taken: "$GNRMC" from a multi-system receiver decodes as "$GPRMC" does
// (GP, GN, GL, GA, BD, ... are all two letters ahead of the sentence type).
#include "maps/GpsData.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Assembles sentences from the byte stream: "$" empties the buffer before it is appended,
// line feed is ignored, carriage return ends a sentence. The buffer holds at most kMaxLine
// bytes; a longer line (no NMEA sentence is) is dropped whole.
class TNmeaLineReader {
 public:
  static constexpr int kMaxLine = 512;
  // Called with each sentence (without the carriage return; the view lasts for the call);
  // empty lines are skipped.
  std::function<void(QByteArrayView sentence)> OnSentence;
  void Feed(QByteArrayView bytes);

 private:
  char buffer_[kMaxLine];
  int length_ = 0;
  bool overflow_ = false;
};

// Whether the two characters after "*" are the XOR of every character between the leading
// "$" (or "!") and the "*", as two upper-case hexadecimal digits.
bool NmeaChecksumOk(QByteArrayView sentence);

// Processes one sentence into `data` (checksum, then the fields of RMC, GGA or GSA; any
// other sentence is accepted and ignored) and tells what happened. On an error,
// data.lastError holds "Checksum failed", "GPRMC is invalid", "GPGGA is invalid" or
// "GPGSA is invalid".
TGpsEvent ProcessNmeaSentence(QByteArrayView sentence, TGpsData& data);
