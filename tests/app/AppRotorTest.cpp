// The logger's rotor: connected from "Rotor.ini" once the main window is first shown, and
// let go when it closes.
#include "app/LogContext.h"
#include "app/ui/MainForm.h"
#include "radio/Rotor.h"
#include "support/TestSupport.h"

#include <QAction>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace {

TEST(AppRotor, ConnectedAfterTheFirstShowAndFreedAtClose) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  int master = -1, slave = -1;
  char name[128] = {};
  // openpty yields a master/slave terminal pair; the slave's name becomes the COMPort in
  // Rotor.ini, so the rotor opens a real device, and both descriptors stay open until the test
  // ends.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  WriteWholeFile(folder.File("Rotor.ini"),
                 QByteArray("[RotorSetup]\nRotor=Yaesu GS232A\nCOMPort=") + name + "\nCorrection=3\n");
  {
    TMainForm form;
    ASSERT_TRUE(form.Startup({}));
    TRotor& rotor = form.Context()->Rotor();
    // Startup alone leaves the rotor unconnected; only the first show connects it.
    EXPECT_FALSE(rotor.RotorConnected());
    form.show();
    EXPECT_TRUE(rotor.RotorConnected());
    EXPECT_EQ(rotor.Settings().Correction, 3);
    auto* setup = form.findChild<QAction*>(QStringLiteral("RotorSetupMenu"));
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->isEnabled());
    form.close();
    // Closing the window releases the port, before Destroy runs.
    EXPECT_FALSE(rotor.RotorConnected());
    form.Destroy();
  }
  // An empty recorder means opening the port raised no message.
  EXPECT_TRUE(recorder.Messages().empty());
  ::close(master);
  ::close(slave);
}

}  // namespace
