#pragma once
// The map outline file "World.dat": coastlines, islands and lakes as closed outlines.
//
// The file is a flat run of 6-byte records without a header, each three little-endian
// signed 16-bit values: the outline number, the latitude and the longitude in minutes of
// arc (north and east positive). Successive records with the same number form one closed
// outline. The record count is the file size divided by 6; a trailing partial record is
// ignored.
//
// Every map window draws the outlines in file order, filled with the land colour. An
// outline that lies inside an odd number of other outlines (a lake in a continent, a lake on
// an island) is water and is filled with the sea colour instead, so that an island in a
// lake comes out as land again.
#include "callsign/Locator.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

struct TOutline {
  int number = 0;
  std::size_t first = 0;  // index of the first point in TWorldOutlines::points
  std::size_t count = 0;
  // How many other outlines hold this one's first point; odd means water.
  int depth = 0;
  bool water = false;
  // Goes round a pole (its box then reaches that pole and spans every longitude).
  bool roundPole = false;
  // Bounding box in degrees (longitudes as stored, -180..180).
  double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
};

struct TWorldOutlines {
  std::vector<TGeoPosition> points;  // every record's position, in file order
  std::vector<TOutline> outlines;    // runs of equal outline numbers, in file order
};

// The largest file read: ten times what the shipped outlines need.
inline constexpr qint64 kMaxWorldFileSize = 8 * 1024 * 1024;

// Reads the records of a file image. A latitude beyond +-90 or a longitude beyond +-180
// degrees makes the image invalid: nullopt with *error naming the record.
std::optional<TWorldOutlines> ReadWorldOutlines(const QByteArray& image, QString* error = nullptr);
// Reads a file; nullopt with *error when it cannot be opened, is larger than
// kMaxWorldFileSize or holds an invalid record.
std::optional<TWorldOutlines> LoadWorldOutlines(const QString& path, QString* error = nullptr);
// "World.dat" in the program folder.
QString WorldFilePath();
