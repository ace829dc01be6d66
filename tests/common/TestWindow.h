#pragma once
#include <QFile>
#include <QtTest>
#include <memory>

#include "FakeDialogs.h"
#include "core/frmMain.h"
#include "settings/CommonSettings.h"

// A main window as the program builds it, its dialogs scripted and without the settings an
// earlier window of the same test program saved when it went.
struct TTestWindow {
  TMainF w;
  TFakeDialogs* dialogs = new TFakeDialogs;
  TTestWindow() {
    w.SetDialogs(std::unique_ptr<IDialogs>(dialogs));
    w.Target.ScreenDpi = 96;
    QFile::remove(CommonSettingsFile(w.DataFolder));
  }
  // On screen, after the deferred start.
  void Start() {
    w.show();
    QTRY_VERIFY(!w.StartupPending);
  }
};
