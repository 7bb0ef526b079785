#pragma once
// The bytes received for the command in progress, and the rules that judge them.
//
// The buffer holds at most kMaxRigValueBytes (1024) bytes, whatever the radio sends: Append
// takes what fits and reports the rest as dropped.
#include "radio/RigCommands.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

class TReplyBuffer {
 public:
  static constexpr int kCapacity = kMaxRigValueBytes;
  void Clear() { count_ = 0; }
  int Count() const { return count_; }
  int Space() const { return kCapacity - count_; }
  bool Full() const { return count_ == kCapacity; }
  const uint8_t* Data() const { return data_; }
  uint8_t* End() { return data_ + count_; }
  // Counts `n` bytes written at End() (n is clamped to Space()).
  void Grow(int n);
  // Appends what fits; returns the number of bytes that did not.
  int Append(const uint8_t* bytes, int n);
  void DropFront(int n);
  QByteArray Bytes() const { return QByteArray(reinterpret_cast<const char*>(data_), count_); }

 private:
  uint8_t data_[kCapacity] = {};
  int count_ = 0;
};

enum class TReplyCheck { Incomplete, Valid, Invalid };

// A status command with its reply-end byte decoded once.
struct TStatusRule {
  const TStatusCommand* Command = nullptr;
  std::optional<uint8_t> ReplyEnd;
};

// Judges the bytes received so far for a status command:
//  - with a reply-end byte, the reply is complete once its last byte is that byte; it is then
//    valid when it matches Validate (or, without one, holds at least ReplyLength bytes),
//    otherwise invalid;
//  - without one, a reply that matches Validate (or, without one, holds ReplyLength bytes)
//    is valid and anything else is still incomplete.
TReplyCheck ExamineStatusReply(const TStatusRule& rule, const uint8_t* data, int n);

// Without a reply-end byte a reply is recognised by its pattern at the start of the buffer,
// so stray bytes in front of it (the late tail of an earlier answer, line noise) would hide
// it until the time-out. This drops from the front every byte that cannot begin a reply
// matching `validate`, and returns how many were dropped. An empty pattern drops nothing.
int DropUnmatchablePrefix(const TValidate& validate, TReplyBuffer& buffer);

// A set or initialisation command's reply is accepted once it holds ReplyLength bytes and
// matches Validate (an empty pattern matches anything).
bool SetReplyAccepted(int replyLength, const TValidate& validate, const uint8_t* data, int n);

// What a valid status reply reports: every value decoded in order, and the OR of the
// parameters of the flags that match (pmUnknown when none does).
struct TStatusReport {
  std::vector<TDecodedValue> Values;
  TRigParamMask Bits = 0;
};
TStatusReport ReadStatusReply(const TStatusCommand& command, const uint8_t* data, int n);
