#pragma once
// The application object: an exception that escapes an event handler is shown as
// "ERROR: <message>" (caption "Error") and the program goes on.
#include <QApplication>

#include <functional>

class TTovakApplication : public QApplication {
 public:
  TTovakApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one event delivery; an exception it throws is shown and reported as not handled.
bool DeliverGuarded(const std::function<bool()>& deliver);

// Shows messages from the libraries in modal message boxes (or on stderr without a screen).
void InstallMessageBoxSink();
