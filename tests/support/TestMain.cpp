// The one main() of every test program.
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef TOVAK_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  // Widgets never need a screen in tests; the program folder is the build tree's data/.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TOVAK_PROGRAM_DIR", TOVAK_BUILD_DATA_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  TestApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
