// The log file commands through the main menu, offscreen: New with a name typed without
// extension, Save as onto an existing file (No, then Yes), Clear log asked twice, and Open.
#include "app/ui/MainForm.h"
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "StartedMainForm.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// Answers the modal windows the command opens, in order: a file dialog gets `file`
// (empty: cancel), a question box the button named (the text of what it asked is kept).
struct TAnswers {
  struct Step {
    QString file;
    QMessageBox::StandardButton button = QMessageBox::NoButton;
  };
  std::deque<Step> steps;
  QStringList asked;
  QStringList dialogs;
  void Run(QAction* item) {
    std::function<void()> poll;
    poll = [this, &poll] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && !steps.empty()) {
        const Step step = steps.front();
        steps.pop_front();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
          dialogs << dialog->windowTitle();
          if (step.file.isEmpty()) {
            dialog->reject();
          } else {
            dialog->selectFile(step.file);
            QMetaObject::invokeMethod(dialog, "accept");
          }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          asked << box->text();
          box->button(step.button)->click();
        }
      }
      if (!steps.empty()) QTimer::singleShot(20, poll);
    };
    QTimer::singleShot(0, poll);
    item->trigger();
  }
};

struct TStartedForm : TStartedMainForm {
  void Add(const char* call) {
    Log().Append();
    Log().FieldByName("Call")->SetAsString(call);
    Log().FieldByName("Freq")->SetAsFloat(14.01);
    Log().FieldByName("Mode")->SetAsString("CW");
    Log().Post();
  }
  QAction* Item(const char* name) { return form.findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST(AppLogFile, ItemsAndButtonsAreEnabled) {
  TStartedForm s;
  for (const char* name : {"NewMenu", "OpenMenu", "SaveMenu", "ClearLogMenu", "ImportTovakMenu", "ChangeOperatorMenu",
                           "NewButton", "OpenButton", "SaveButton"}) {
    QAction* item = s.Item(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->isEnabled()) << name;
  }
}

TEST(AppLogFile, NewSaveAsAndClearLogThroughTheMenu) {
  TStartedForm s;
  s.Add("K1AA");
  const QString first = s.folder.File("Log/First");
  TAnswers newLog;
  newLog.steps = {{first, {}}};
  newLog.Run(s.Item("NewMenu"));
  EXPECT_EQ(newLog.dialogs, QStringList({"New log file"}));
  EXPECT_EQ(s.form.DataMod()->LogPath(), first + ".tvk");
  EXPECT_EQ(s.Log().RecordCount(), 0);
  s.Add("K2BB");
  s.Add("K3CC");

  // Save as onto an existing file: No keeps everything as it is, Yes writes there.
  const QString other = s.folder.File("Log/Other.tvk");
  WriteWholeFile(other, "placeholder");
  TAnswers no;
  no.steps = {{other, {}}, {{}, QMessageBox::No}};
  no.Run(s.Item("SaveMenu"));
  EXPECT_EQ(no.asked, QStringList({"File allready exist!\r\nOverride?"}));
  EXPECT_EQ(s.recorder.Messages().back().text, "Select new name!");
  EXPECT_EQ(ReadWholeFile(other), "placeholder");
  EXPECT_EQ(s.form.DataMod()->LogPath(), first + ".tvk");
  TAnswers yes;
  yes.steps = {{other, {}}, {{}, QMessageBox::Yes}};
  yes.Run(s.Item("SaveMenu"));
  EXPECT_EQ(yes.dialogs, QStringList({"Save log file"}));
  EXPECT_EQ(s.form.DataMod()->LogPath(), other);
  EXPECT_EQ(s.Log().RecordCount(), 2);

  // Clear log: the second question's No leaves the log; two Yes empty it.
  TAnswers once;
  once.steps = {{{}, QMessageBox::Yes}, {{}, QMessageBox::No}};
  once.Run(s.Item("ClearLogMenu"));
  EXPECT_EQ(once.asked, QStringList({"Are you shure?", "All record will be delete!\r\nAre you shure?"}));
  EXPECT_EQ(s.Log().RecordCount(), 2);
  TAnswers twice;
  twice.steps = {{{}, QMessageBox::Yes}, {{}, QMessageBox::Yes}};
  twice.Run(s.Item("ClearLogMenu"));
  EXPECT_EQ(s.Log().RecordCount(), 0);

  // Back to the first file, which Save as left with its contacts.
  TAnswers open;
  open.steps = {{first + ".tvk", {}}};
  open.Run(s.Item("OpenMenu"));
  EXPECT_EQ(open.dialogs, QStringList({"Open log file"}));
  EXPECT_EQ(s.form.DataMod()->LogPath(), first + ".tvk");
  EXPECT_EQ(s.Log().RecordCount(), 2);
}

}  // namespace
