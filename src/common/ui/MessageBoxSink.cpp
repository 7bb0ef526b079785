#include "common/ui/MessageBoxSink.h"

#include "common/Messages.h"

#include <QApplication>
#include <QMessageBox>

// Installs a sink that shows each message in a modal box over the active window, choosing the icon
// from the kind. Caption and text are translated when a translate function is given; the function
// is captured by copy, so it lasts as long as the sink.
void ShowMessagesInBoxes(std::function<QString(const QString&)> translate) {
  SetMessageSink([translate](const QString& text, const QString& caption, TMsgKind kind) {
    const QMessageBox::Icon icon = kind == TMsgKind::Error     ? QMessageBox::Critical
                                   : kind == TMsgKind::Warning ? QMessageBox::Warning
                                                               : QMessageBox::Information;
    QMessageBox box(icon, translate ? translate(caption) : caption, translate ? translate(text) : text,
                    QMessageBox::Ok, QApplication::activeWindow());
    // exec blocks the calling thread until the box is closed.
    box.exec();
  });
}
