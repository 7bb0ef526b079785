/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Signalled Qt signal: the handler writes the signal
 * number as one byte into one end of a socket pair, and a notifier on the other end reads it on
 * the event loop.
 */
#include "app/SignalWatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int gPair[2] = {-1, -1};

extern "C" void OnSignal(int signalNumber) {
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // write() is async-signal-safe; a full pipe only drops a repeated signal.
  [[maybe_unused]] ssize_t n = ::write(gPair[0], &byte, 1);
}
}  // namespace

TSignalWatcher::TSignalWatcher(QObject* parent) : QObject(parent) {
  // When the pair cannot be made, no notifier or handler is set up and the three signals keep
  // their default action.
  if (gPair[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPair) != 0) return;
  notifier_ = new QSocketNotifier(gPair[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TSignalWatcher::OnReadable);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // System calls that a signal interrupts resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signo, &action, nullptr);
}

TSignalWatcher::~TSignalWatcher() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // Restores the default actions, so later signals no longer reach the pair.
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signo, &action, nullptr);
}

void TSignalWatcher::OnReadable() {
  unsigned char byte = 0;
  if (::read(gPair[1], &byte, 1) == 1) emit Signalled(byte);
}
