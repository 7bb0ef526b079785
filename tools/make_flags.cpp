// make_flags PNGDIR OUT
// Builds the flag pictures file from a folder of small PNG flags named by country code:
// each flag is scaled to 18 x 12 pixels and mapped to the nearest colour of the standard
// 16-colour palette. The pictures are stored last flag first, with a blank picture at the
// start of the file, which is what flag number 0 shows.
#include "AdifFlags.h"
#include "callsign/FlagPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace {

int Fail(const QString& text) {
  std::fprintf(stderr, "make_flags: %s\n", qPrintable(text));
  return 1;
}

quint8 NearestPaletteIndex(QRgb c) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const quint32 p = kFlagPalette[size_t(i)];
    const long dr = qRed(c) - long((p >> 16) & 0xFF);
    const long dg = qGreen(c) - long((p >> 8) & 0xFF);
    const long db = qBlue(c) - long(p & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return quint8(best);
}

using TPixels = std::array<std::array<quint8, TFlagPictures::kWidth>, TFlagPictures::kHeight>;

bool FlagPixels(const QString& file, TPixels* out) {
  QImage image(file);
  if (image.isNull()) return false;
  QImage canvas(image.size(), QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  // Transparent corners of a picture show as white.
  const QImage src = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      const QRgb s = src.pixel(x, y);
      const int a = qAlpha(s);
      canvas.setPixel(x, y, qRgb((qRed(s) * a + 255 * (255 - a)) / 255, (qGreen(s) * a + 255 * (255 - a)) / 255,
                                 (qBlue(s) * a + 255 * (255 - a)) / 255));
    }
  // The pictures have a one-pixel shaded frame; the flag proper lies inside it.
  const QImage inner = canvas.width() > 4 && canvas.height() > 4
                           ? canvas.copy(1, 1, canvas.width() - 2, canvas.height() - 2)
                           : canvas;
  const QImage scaled = inner.scaled(TFlagPictures::kWidth, TFlagPictures::kHeight, Qt::IgnoreAspectRatio,
                                      Qt::FastTransformation);
  for (int y = 0; y < TFlagPictures::kHeight; ++y)
    for (int x = 0; x < TFlagPictures::kWidth; ++x) (*out)[size_t(y)][size_t(x)] = NearestPaletteIndex(scaled.pixel(x, y));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 2) return Fail(QStringLiteral("usage: make_flags PNGDIR OUT"));
  const QDir dir(args[0]);
  const QStringList codes = FlagCodes();

  TPixels blank{};
  for (auto& row : blank) row.fill(15);
  QByteArray file = TFlagPictures::EncodePicture(blank);
  for (qsizetype n = codes.size(); n >= 1; --n) {
    TPixels pixels{};
    const QString png = dir.filePath(codes[n - 1] + QStringLiteral(".png"));
    if (!FlagPixels(png, &pixels)) return Fail(QStringLiteral("cannot read %1").arg(png));
    file += TFlagPictures::EncodePicture(pixels);
  }
  if (TFlagPictures(file).Count() != FlagPictureCount()) return Fail(QStringLiteral("picture count mismatch"));

  QSaveFile out(args[1]);
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
    return Fail(QStringLiteral("cannot write %1").arg(args[1]));
  std::printf("make_flags: %d pictures\n", FlagPictureCount());
  return 0;
}
