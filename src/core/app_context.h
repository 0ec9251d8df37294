#pragma once
// What the windows and commands of one running program share.

#include <QString>
#include <functional>
#include <utility>

#include "core/message_table.h"
#include "model/edition_profile.h"
#include "model/radio_data.h"

namespace kd52l {

class Ui;

class AppContext {
 public:
  AppContext(const EditionProfile& profile, QString folder, Ui& ui)
      : profile(profile),
        folder(folder),
        dataFolder(folder),
        messages(folder),
        ui(ui),
        data(profile) {}

  const EditionProfile& profile;
  QString folder;      // the program folder: language files, settings file
  QString dataFolder;  // Init/ and the start pictures (an installed program's share folder)
  MessageTable messages;
  Ui& ui;
  RadioData data;

  // Start-up values owned by the shell.
  bool osFlag = false;  // True only on the one system that skips the port check
  bool factoryTestEnabled = false;
  int16_t comPort = 0;

  // Start-up checks the configured port (and rewrites it in the settings
  // file) once the system's port listing is ready, which may be after the
  // main window shows. Whatever uses `comPort` calls FinishPortCheck first:
  // it waits for that check when it is still pending and does nothing after.
  std::function<void()> pendingPortCheck;
  void FinishPortCheck() {
    if (auto check = std::exchange(pendingPortCheck, nullptr)) check();
  }
};

}  // namespace kd52l
