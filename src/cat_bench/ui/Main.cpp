// Tamsik, the CAT test bench: one window to try a rig description file against
// a radio.
#include "cat_bench/ui/Form1.h"
#include "common/Messages.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tamsik"));
  // Messages of the engines (a port that does not open, a wrong rate) in
  // message boxes.
  SetMessageSink([](const QString& text, const QString& caption, TMsgKind kind) {
    const auto icon = kind == TMsgKind::Information ? QMessageBox::Information
                      : kind == TMsgKind::Warning   ? QMessageBox::Warning
                                                    : QMessageBox::Critical;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  });
  TForm1 form;
  form.show();
  return app.exec();
}
