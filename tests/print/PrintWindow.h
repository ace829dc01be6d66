#pragma once
// A main window ready to print: a class imported from one of the print fixtures, the shared
// data typed in, its dialogs scripted; and what the composition puts on a printed page, to hold
// the spooler's output against.
#include <QListWidget>
#include <QPainter>

#include "PageReadback.h"
#include "TestKit.h"
#include "TestWindow.h"
#include "compose/BackSide.h"
#include "compose/FrontSpread.h"

inline QString PrintFixture(const QString& name) { return Fixture(QStringLiteral("print/fixtures/") + name); }

struct TPrintWindow : TTestWindow {
  // print_grade9.ods: three graduates, the second without DPA marks; print_grade11.ods: three
  // graduates, the first with a medal and a commendation.
  explicit TPrintWindow(const QString& sheet = QStringLiteral("print_grade9.ods")) {
    Start();
    w.ImportSheet(PrintFixture(sheet));
    FillSharedData();
  }

  void FillSharedData() {
    w.SchoolName9.Line1 = QStringLiteral("Ліцей №5");
    w.SchoolName9.Line2 = QStringLiteral("Житомирської міської ради");
    w.SchoolName11.Line1 = QStringLiteral("Ліцеї №5");
    w.SchoolName11.Line2 = QStringLiteral("Житомирської міської ради");
    w.GraduationYear = QStringLiteral("23");
    w.IssueDate = QDate(2023, 6, 30);
    w.Director = QStringLiteral("Гордієнко Л. В.");
    w.DrawPage();
  }

  void ShowBackSide(bool back) {
    if (w.IsBackSide() != back) w.acSideSwitch->trigger();
  }

  // The texts the composition draws for a graduate on the side shown, in millimetres from the
  // paper's corner, on a printer of the given geometry with no correction.
  QList<TTextMm> Expected(int pupil, const TPrinterGeometry& geometry) {
    TPageTarget t;
    t.OutputTarget = otPrinter;
    t.Printer = geometry;
    t.ScreenDpi = w.Target.ScreenDpi;
    t.NameCenterX = w.Layout.NameCenterX;
    TRecordingDevice dev(geometry.HorzRes);
    const TComposeInput in = w.BuildComposeInputFor(pupil);
    RecordOn(dev, [&](QPainter& painter) {
      painter.setFont(QFont(QStringLiteral("Times New Roman")));
      t.SetPainter(&painter);
      if (w.IsBackSide())
        ComposeBackSide(t, in);
      else
        ComposeFrontSpread(t, in);
      t.SetPainter(nullptr);
    });
    return InMillimetres(dev.Rec, t);
  }
};
