// Fuzz target: any bytes as a rig description file. Reading must never crash, and whatever
// loads must be usable: every value decodes from a reply of the size the engine keeps and
// every set command builds.
#include "radio/RigCommands.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TRigFile rig;
  QString error;
  if (!ReadRigIniText(text, &rig, &error)) {
    if (error.isEmpty() || !rig.Commands.Status.empty() || rig.ReadableParams != 0) std::abort();
    return 0;
  }
  const QByteArray reply(kMaxRigValueBytes, '7');
  for (const auto& st : rig.Commands.Status) {
    if (st.ReplyLength < 0 || st.Validate.Mask.size() != st.Validate.Value.size()) std::abort();
    for (const auto& v : st.Values) DecodeRigValue(v, reply);
    for (const auto& f : st.Flags) f.Pattern.Matches(reply);
    DecodeReplyEnd(st.ReplyEnd);
  }
  for (const auto& set : rig.Commands.Set) {
    if (!set.Exists) continue;
    if (BuildSetCommand(set, 14195000).size() != set.Command.size()) std::abort();
  }
  return 0;
}
