// make_random_adif OUT CONTACTS [SEED]: writes an ADIF file of CONTACTS synthetic contacts
// in random date order (seed 1 unless given), for timing whole-process imports
// (bench/exchange/import_time.sh). Uses the build tree's program folder unless
// TOVAK_PROGRAM_DIR is set, and a data folder of its own.
#include "RandomOrderAdif.h"

#include "support/BenchDataFolder.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  bool countOk = false, seedOk = true;
  const int contacts = args.size() >= 3 ? args[2].toInt(&countOk) : 0;
  const uint seed = args.size() >= 4 ? args[3].toUInt(&seedOk) : 1;
  if (args.size() < 3 || args.size() > 4 || !countOk || contacts < 0 || !seedOk) {
    std::fprintf(stderr, "usage: make_random_adif OUT CONTACTS [SEED]\n");
    return 2;
  }
  BenchDataFolder(TOVAK_BUILD_DATA_DIR);
  QString error;
  if (!WriteRandomOrderAdif(args[1], contacts, seed, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
