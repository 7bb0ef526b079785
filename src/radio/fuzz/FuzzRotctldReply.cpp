// Fuzz target: rotctld answers. The input is served as the daemon's lines to a position
// query. Nothing may crash, a success must have seen its closing line with code 0, and an
// azimuth taken must be a finite number.
#include "radio/RotorRotctld.h"

#include <QByteArrayList>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
class TLinesLink : public TRotorLink {
 public:
  explicit TLinesLink(QList<QByteArray> lines) : lines_(std::move(lines)) {}
  bool Send(const QByteArray&) override { return true; }
  bool DiscardOutput() override { return true; }
  bool Pause(int) override { return true; }
  bool ReadLine(QByteArray* line, int) override {
    if (next_ >= lines_.size()) {
      error_ = QStringLiteral("end");
      return false;
    }
    *line = lines_[next_++];
    return true;
  }
  void Cancel() override {}
  bool Connected() const override { return true; }

 private:
  QList<QByteArray> lines_;
  qsizetype next_ = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TLinesLink link(input.split('\n'));
  double azimuth = 0;
  QString error;
  if (RotctldPosition(link, &azimuth, &error) && !std::isfinite(azimuth)) std::abort();

  TLinesLink again(input.split('\n'));
  TRotctldReply reply;
  if (ReadRotctldReply(again, &reply, &error) && (!reply.done || reply.code != 0)) std::abort();
  return 0;
}
