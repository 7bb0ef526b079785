// Ostrel, the country list editor: edits the data folder's "country.dat" (seeded from the
// program folder's copy) and synchronises it with a CTY-format file. When it ends, a
// running Tovak is told to reload the list.
#include "common/ui/MessageBoxSink.h"
#include "countrylist_editor/ui/MainForm.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ostrel"));
  ShowMessagesInBoxes();
  int code = 0;
  {
    ostrel::TMainForm form;
    form.show();
    code = app.exec();
  }  // the window goes here, and with it the reload notice
  return code;
}
