/*
 * Helpers that give each test its own surroundings and undo them when they go out of scope:
 * environment variables restored, a temporary data folder, recorded messages. RunCli starts the
 * command-line program as a separate process with extra environment entries and optional standard
 * input.
 */
#include "support/TestSupport.h"

#include "common/DataFolder.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>

QString TestSourcePath(const QString& relative) {
  return QStringLiteral(TOVAK_TEST_SOURCE_DIR) + QLatin1Char('/') + relative;
}

TScopedEnv::TScopedEnv(const char* name, const QString& value) : name_(name) {
  // old_ stays empty when the variable was unset, so the destructor unsets it rather than setting
  // it to an empty value.
  if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
  qputenv(name, value.toLocal8Bit());
}

TScopedEnv::~TScopedEnv() {
  if (old_) {
    qputenv(name_.constData(), *old_);
  } else {
    qunsetenv(name_.constData());
  }
}

// dir_ is declared before env_, so the temporary folder exists before its path goes into
// TOVAK_DATA_DIR.
TTestDataFolder::TTestDataFolder() : env_("TOVAK_DATA_DIR", dir_.path()) { ResetFolders(); }

// ResetFolders runs while env_ still holds the temporary path; env_ restores the variable only
// afterwards, as the members are destroyed.
TTestDataFolder::~TTestDataFolder() { ResetFolders(); }

QString TTestDataFolder::Path() const { return dir_.path() + QLatin1Char('/'); }

TMessageRecorder::TMessageRecorder()
    : sink_([this](const QString& text, const QString& caption, TMsgKind) {
        messages_.push_back({text, caption});
      }) {}

QStringList TMessageRecorder::Texts() const {
  QStringList out;
  for (const auto& m : messages_) out << m.text;
  return out;
}

TCliResult RunCli(const QStringList& args, const QByteArray& input, const QStringList& extraEnv) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& kv : extraEnv) {
    const qsizetype eq = kv.indexOf(QLatin1Char('='));
    env.insert(kv.left(eq), kv.mid(eq + 1));
  }
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(TOVAK_CLI_PATH), args);
  TCliResult r;
  // If the program does not start within ten seconds, the result keeps exit code -1 and empty
  // output.
  if (!p.waitForStarted(10000)) return r;
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(60000);
  // A crash gives -1 instead of an exit code.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

QByteArray ReadWholeFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}
