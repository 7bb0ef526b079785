/*
 * Collects and judges the bytes of the rig command in progress. TReplyBuffer is a fixed array with
 * a fill count. DropUnmatchablePrefix slides it forward to the first offset where Validate could
 * still match. ExamineStatusReply and SetReplyAccepted decide when the bytes form a reply, which
 * ReadStatusReply then decodes into values and flag bits.
 */
#include "radio/RigReply.h"

#include <algorithm>
#include <cstring>

void TReplyBuffer::Grow(int n) { count_ += std::clamp(n, 0, Space()); }

int TReplyBuffer::Append(const uint8_t* bytes, int n) {
  const int take = std::min(std::max(n, 0), Space());
  if (take > 0) std::memcpy(data_ + count_, bytes, static_cast<size_t>(take));
  count_ += take;
  // For example, 1030 bytes into an empty 1024-byte buffer copies 1024 and returns 6.
  return n - take;
}

void TReplyBuffer::DropFront(int n) {
  n = std::clamp(n, 0, count_);
  // memmove, because the source and destination overlap.
  std::memmove(data_, data_ + n, static_cast<size_t>(count_ - n));
  count_ -= n;
}

int DropUnmatchablePrefix(const TValidate& validate, TReplyBuffer& buffer) {
  const QByteArray& value = validate.Value;
  const QByteArray& mask = validate.Mask;
  const int len = static_cast<int>(value.size());
  const int n = buffer.Count();
  const uint8_t* d = buffer.Data();
  if (len == 0) return 0;
  for (int start = 0; start < n; ++start) {
    bool possible = true;
    // Only the bytes already received are compared, so a partial match still counts. Pattern bytes
    // past the end of the mask are compared in full.
    for (int i = start; possible && i < n && i - start < len; ++i) {
      const int j = i - start;
      const auto m = j < mask.size() ? static_cast<uint8_t>(mask[j]) : uint8_t{0xFF};
      possible = (d[i] & m) == static_cast<uint8_t>(value[j]);
    }
    if (possible) {
      // For example, with value FE FE and buffer 00 FE, start 0 fails and start 1 matches the one
      // byte present, so one byte is dropped.
      buffer.DropFront(start);
      return start;
    }
  }
  buffer.Clear();
  return n;
}

TReplyCheck ExamineStatusReply(const TStatusRule& rule, const uint8_t* data, int n) {
  const TStatusCommand& c = *rule.Command;
  const bool hasValidate = !c.Validate.IsEmpty();
  const bool matches = hasValidate ? c.Validate.Matches(data, n) : n >= c.ReplyLength;
  if (rule.ReplyEnd) {
    // With a reply-end byte, data ending in any other byte stays Incomplete even if the pattern
    // already matches.
    if (n == 0 || data[n - 1] != *rule.ReplyEnd) return TReplyCheck::Incomplete;
    return matches ? TReplyCheck::Valid : TReplyCheck::Invalid;
  }
  return matches ? TReplyCheck::Valid : TReplyCheck::Incomplete;
}

bool SetReplyAccepted(int replyLength, const TValidate& validate, const uint8_t* data, int n) {
  return n >= replyLength && validate.Matches(data, n);
}

TStatusReport ReadStatusReply(const TStatusCommand& command, const uint8_t* data, int n) {
  TStatusReport r;
  r.Values.reserve(command.Values.size());
  for (const TRigValue& v : command.Values) r.Values.push_back(DecodeRigValue(v, data, n));
  for (const TFlag& f : command.Flags)
    if (f.Pattern.Matches(data, n)) r.Bits |= f.Param;
  if (r.Bits == 0) r.Bits = pmUnknown;
  return r;
}
