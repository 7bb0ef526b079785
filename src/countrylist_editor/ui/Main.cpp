// Ostrel, the country list editor: edits the data folder's "country.dat" (seeded from the
// program folder's copy) and synchronises it with a CTY-format file. When it ends, a
// running Tovak is told to reload the list.
#include "common/Messages.h"
#include "countrylist_editor/ui/MainForm.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ostrel"));
  SetMessageSink([](const QString& text, const QString& caption, TMsgKind kind) {
    const auto icon = kind == TMsgKind::Information ? QMessageBox::Information
                      : kind == TMsgKind::Warning   ? QMessageBox::Warning
                                                    : QMessageBox::Critical;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  });
  int code = 0;
  {
    ostrel::TMainForm form;
    form.show();
    code = app.exec();
  }  // the window goes here, and with it the reload notice
  return code;
}
