#pragma once
// The spot machine's window: which sources are on (telnet, the web cluster and how often it
// is fetched, the localhost server), how old a spot may be when it arrives, the server list
// and script editors, the connection state, and one page per sound alert ("Use sound", the
// file, "Test sound"; the "For DX" page also has the call list) with the output device.
// Every change is written to the settings at once.
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QTabWidget;
class TSpotMachine;
class TTvIniFile;

struct TSpotMachineHooks {
  std::function<void()> webNow;                        // fetch the web cluster now
  std::function<void(bool on, int minutes)> webPolling;
  std::function<void(const QString& path)> webPath;    // one of WebClusterPaths()
  std::function<void()> serverList;                    // "Select telnet servers"
  std::function<void()> script;                        // the login script editor
  std::function<void(const QString& file)> testSound;
  std::function<QStringList()> devices;                // the output devices offered
};

// The sound alert pages: caption and settings key stem, in page order.
struct TSoundPage {
  const char* caption;
  const char* key;  // "<key>CheckBox" and "<key>Edit" in [SpotMachine]
};
const std::vector<TSoundPage>& SoundPages();

class TSpotMachinePanel : public QWidget {
  Q_OBJECT

 public:
  // `main` holds [SpotMachine]; `view` the window's own keys ([SpotMachineForm]). Neither
  // is owned; either may be null.
  TSpotMachinePanel(TSpotMachine& machine, TTvIniFile* main, TTvIniFile* view, TSpotMachineHooks hooks,
                    QWidget* parent = nullptr);

  QTabWidget* SoundTabs() const { return sounds_; }
  void ShowSoundPage(int index);
  QLabel* StatusLabel() const { return status_; }

 private:
  void ShowTelnetState();
  void WriteView(const QString& key, const QVariant& value);

  TSpotMachine& machine_;
  TTvIniFile* main_;
  TTvIniFile* view_;
  TSpotMachineHooks hooks_;
  QLabel* status_ = nullptr;
  QTabWidget* sounds_ = nullptr;
};
