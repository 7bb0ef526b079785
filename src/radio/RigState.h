#pragma once
// What one radio last reported, and the values derived from it.
//
// TRigState is written by the poll thread and read by any thread: each field is a single
// atomic, so a reader may see a cycle half applied but never a torn number. TRigValues is a
// plain copy of the fields; the derived values (receive and transmit frequency, VFO, mode,
// ...) are computed from such a copy.
#include "radio/RigCommands.h"

#include <QString>

#include <atomic>
#include <cstdint>

// VFO use, in its stored order.
enum TRigVfo : uint8_t { VFOA, VFOB, VFOAA, VFOBB, VFOAB, VFOBA, VFONone };
QString RigVfoName(TRigVfo vfo);  // "VFOA" ... "VFONone"
// Case-insensitive; false for any other text.
bool RigVfoFromName(const QString& name, TRigVfo* out);

// Mode names of the CAT tools: "CW" pmCW_U, "CW R" pmCW_L, "USB", "LSB", "Digi" pmDIG_U,
// "Digi L" pmDIG_L, "AM", "FM"; any other bit is "???".
QString RigModeName(uint32_t modeBit);
// The bit of a listed name (exact spelling), or 0.
uint32_t RigModeFromName(const QString& name);

struct TRigValues {
  uint32_t Freq = 0;
  uint32_t FreqA = 0;
  uint32_t FreqB = 0;
  int32_t Pitch = 0;
  int32_t RitOffset = 0;
  TRigParamMask Status = 0;
  TRigParamMask Readable = 0;  // what the rig file can report

  // The six reported fields (not Readable) are equal.
  bool SameReport(const TRigValues& o) const {
    return Freq == o.Freq && FreqA == o.FreqA && FreqB == o.FreqB && Pitch == o.Pitch && RitOffset == o.RitOffset &&
           Status == o.Status;
  }

  bool Has(uint32_t bits) const { return (Status & bits) != 0; }
  uint32_t RxFreq() const;
  uint32_t TxFreq() const;
  TRigVfo Vfo() const;
  bool Split() const { return Has(pmSplitOn); }
  bool Rit() const { return Has(pmRitOn); }
  bool Xit() const { return Has(pmXitOn); }
  bool Tx() const { return !Has(pmRx) && Has(pmTx); }
  bool Rit0() const { return Has(pmRit0); }
  // The first mode bit present, in the order CW, CW R, USB, LSB, Digi, Digi L, AM, FM;
  // pmUnknown when none is.
  uint32_t Mode() const;
};

class TRigState {
 public:
  TRigValues Snapshot() const;
  void SetReadable(TRigParamMask readable) { readable_ = readable; }
  // Zeroes the reported values and the status (the accumulator is the poll thread's own).
  void Clear();

  void SetFreq(uint32_t v) { freq_ = v; }
  void SetFreqA(uint32_t v) { freqA_ = v; }
  void SetFreqB(uint32_t v) { freqB_ = v; }
  void SetPitch(int32_t v) { pitch_ = v; }
  void SetRitOffset(int32_t v) { ritOffset_ = v; }
  void SetStatus(TRigParamMask v) { status_ = v; }

 private:
  std::atomic<uint32_t> freq_{0}, freqA_{0}, freqB_{0};
  std::atomic<int32_t> pitch_{0}, ritOffset_{0};
  std::atomic<TRigParamMask> status_{0};
  std::atomic<TRigParamMask> readable_{0};
};
