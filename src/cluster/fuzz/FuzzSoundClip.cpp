// Fuzz target: an alert sound file's bytes. Nothing may crash, and a decoded clip's
// samples must be whole frames taken from the input.
#include "cluster/SoundClip.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TSoundClip clip;
  if (DecodeSoundFile(bytes, &clip)) {
    const qsizetype frame = qsizetype(clip.channels) * (clip.bitsPerSample / 8);
    if (clip.samples.size() > bytes.size() || frame <= 0 || clip.samples.size() % frame != 0) std::abort();
  }
  return 0;
}
