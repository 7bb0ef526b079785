/*
 * Holds the flag pictures as one byte array cut to whole 108-byte pictures, reads single pixels
 * out of it, builds pictures from pixel grids, and loads the program's copy.
 * LoadProgramFlagPictures fills a local object through LoadFlagPictures and then moves it into the
 * function-local static that ProgramFlagPictures hands out.
 */
#include "callsign/FlagPictures.h"

#include "common/DataFolder.h"
#include "common/Messages.h"

#include <QFile>

const std::array<quint32, 16> kFlagPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

TFlagPictures::TFlagPictures(const QByteArray& bytes) {
  // Rounds down to whole pictures and caps the count at kMaxPictures: 250 bytes keep 216, which is
  // two pictures.
  const qsizetype whole = std::min<qsizetype>(bytes.size() / kPictureBytes, kMaxPictures) * kPictureBytes;
  data_ = bytes.left(whole);
}

QByteArrayView TFlagPictures::Picture(int flag) const {
  const int count = Count();
  if (flag < 0 || flag > count || count == 0) return {};
  // Pictures run backwards: with count 3, flag 1 starts at byte 216, while flag 3 and flag 0 both
  // start at byte 0.
  const qsizetype offset = flag == 0 ? 0 : qsizetype(count - flag) * kPictureBytes;
  return QByteArrayView(data_.constData() + offset, kPictureBytes);
}

int TFlagPictures::PixelIndex(int flag, int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return -1;
  const QByteArrayView p = Picture(flag);
  if (p.isEmpty()) return -1;
  // Rows are stored bottom first, so y = 0 reads row 11; x = 5 reads the low half-byte of byte 2
  // of that row.
  const quint8 b = quint8(p[(kHeight - 1 - y) * kRowBytes + x / 2]);
  return (x % 2 == 0) ? (b >> 4) : (b & 0x0F);
}

TFlagPictures::TPixels TFlagPictures::Filled(quint8 index) {
  TPixels pixels{};
  for (auto& row : pixels) row.fill(index);
  return pixels;
}

QByteArray TFlagPictures::EncodePicture(const TPixels& pixels) {
  QByteArray out(kPictureBytes, '\0');
  for (int y = 0; y < kHeight; ++y) {
    const int row = kHeight - 1 - y;
    for (int x = 0; x < kWidth; x += 2) {
      // Mirrors PixelIndex: each byte packs two neighbouring pixels, the left one in the high
      // half-byte, and row y is written at the flipped row.
      out[row * kRowBytes + x / 2] = char(((pixels[y][x] & 0x0F) << 4) | (pixels[y][x + 1] & 0x0F));
    }
  }
  return out;
}

bool LoadFlagPictures(const QString& path, TFlagPictures* out) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    ShowMessage(QStringLiteral("Error open flags.dll"), QStringLiteral("Error!"));
    return false;
  }
  constexpr qint64 kMaxBytes = qint64(TFlagPictures::kMaxPictures) * TFlagPictures::kPictureBytes;
  if (f.size() > kMaxBytes) {
    ShowMessage(QStringLiteral("Can't allocate memory for flags file!"), QStringLiteral("Memory error!"));
    return false;
  }
  const QByteArray bytes = f.read(kMaxBytes);
  // A short read still keeps the whole pictures it got, and is then reported as a failure.
  const bool complete = bytes.size() == f.size();
  *out = TFlagPictures(bytes);
  if (!complete) {
    ShowMessage(QStringLiteral("Can't read flag file!"), QStringLiteral("Error!"));
    return false;
  }
  return true;
}

namespace {
TFlagPictures& ProgramFlags() {
  static TFlagPictures flags;
  return flags;
}
}  // namespace

const TFlagPictures& ProgramFlagPictures() { return ProgramFlags(); }

bool LoadProgramFlagPictures() {
  TFlagPictures flags;
  const bool ok = LoadFlagPictures(ReadableDataFile(QStringLiteral("flags.dll")), &flags);
  // Assigned even on failure, so the program's set becomes whatever was read, possibly nothing.
  ProgramFlags() = std::move(flags);
  return ok;
}
