// The window's reply time to one user action at the input limits: from the
// moment the event is delivered until the event loop has run what it queued
// and drawn the next frame. Prints the median and the slowest of a few runs
// per action; asserts nothing. On X11 also the context menu's reply with the
// clipboard held by a program that does not answer (one run each: Qt waits
// for such an owner until its own timeout).
//   reply_bench [RUNS]        (default 5; QT_QPA_PLATFORM as set, else offscreen)
//   reply_bench --mute-owner silent|targets
//                             the clipboard's owner for that: it answers
//                             nothing, or the formats only; it ends itself
//                             after two minutes and with the benchmark
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "Forms.h"
#include "Main.h"
#include "SysUtils.h"

namespace {

// The longest text a cell's editor takes, and so the longest a cell holds.
constexpr int kCellLimit = 32767;

// Runs what the event queued (editors committing, layouts, the update
// requests that repaint) until nothing is left, the frame included.
void Settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

double Milliseconds(const std::function<void()>& action) {
  QElapsedTimer timer;
  timer.start();
  action();
  Settle();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Figures {
  double median;
  double slowest;
};

// `prepare` runs untimed before each run, `action` timed.
Figures Measure(int runs, const std::function<void()>& prepare,
                const std::function<void()>& action) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    prepare();
    Settle();
    times.push_back(Milliseconds(action));
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

void Print(const char* what, const Figures& f, const QString& note = QString()) {
  std::printf("%-58s %9.1f ms %9.1f ms  %s\n", what, f.median, f.slowest,
              note.toLocal8Bit().constData());
  std::fflush(stdout);
}

void ClickCell(TStringGrid* grid, int row) {
  const QModelIndex index = grid->model()->index(row - TStringGrid::FixedRows, 1);
  grid->scrollTo(index);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid->visualRect(index).center());
}

// A number of `length` characters that a double holds: "0." and digits.
String LongNumber(std::mt19937_64& rng, int length) {
  String text = QStringLiteral("0.");
  text.reserve(length);
  std::uniform_int_distribution<int> digit(0, 9);
  while (text.size() < length)
    text += QChar(u'0' + digit(rng));
  return text;
}

void FillLong(TCSpinEdit* spin, TStringGrid* grid, std::mt19937_64& rng) {
  spin->SetValue(100);
  for (int row = 1; row < grid->RowCount(); ++row)
    grid->Cells(1, row) = LongNumber(rng, kCellLimit);
}

// A text offered whose data never comes: asked for it, the owner stops.
class MuteText : public QMimeData {
 public:
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mime) const override { return mime == u"text/plain"; }

 protected:
  QVariant retrieveData(const QString&, QMetaType) const override {
    for (;;)
      pause();
  }
};

// The clipboard's owner that does not answer: "silent" takes the clipboard
// and then reads no event at all, "targets" answers which formats it has and
// stops at the first request for the data.
int MuteOwner(int argc, char** argv, const char* kind) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  alarm(120);
  QApplication app(argc, argv);
  QApplication::clipboard()->setMimeData(new MuteText);
  QCoreApplication::processEvents();
  std::puts(QApplication::clipboard()->ownsClipboard() ? "owner" : "not owner");
  std::fflush(stdout);
  if (std::strcmp(kind, "silent") == 0) {
    for (;;)
      pause();
  }
  return QApplication::exec();
}

// The context menu of table 1 opened by a right click, and the clipboard's
// text read as a paste reads it, with the clipboard held by a mute owner.
void MuteOwnerReplies(TStringGrid* grid) {
  if (QGuiApplication::platformName() != u"xcb") {
    std::printf("%-58s %s\n", "context menu with a mute clipboard owner", "(X11 only)");
    return;
  }
  for (const char* kind : {"silent", "targets"}) {
    QProcess owner;
    owner.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--mute-owner"), QString::fromLatin1(kind)});
    if (!owner.waitForReadyRead(10000) || !owner.readAll().startsWith("owner")) {
      std::printf("mute owner (%s) did not take the clipboard\n", kind);
      continue;
    }
    QTest::qWait(100);  // the owner's change of the clipboard reaches the window
    const QModelIndex index = grid->model()->index(0, 1);
    const QPoint at = grid->visualRect(index).center();
    bool pasteEnabled = false;
    const Figures menu = Measure(
        1, [] {},
        [&] {
          QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
          QApplication::sendEvent(grid->viewport(), &event);
          if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : popup->actions())
              pasteEnabled |= action->text() == TStringGrid::tr("&Paste") && action->isEnabled();
          }
        });
    while (QWidget* popup = QApplication::activePopupWidget())
      popup->close();
    Settle();
    Print(std::strcmp(kind, "silent") == 0
              ? "context menu, clipboard owner answers nothing"
              : "context menu, clipboard owner answers its formats only",
          menu, pasteEnabled ? QStringLiteral("«Вставить» enabled") : QStringLiteral("disabled"));
    qsizetype length = 0;
    const Figures read = Measure(
        1, [] {}, [&] { length = QApplication::clipboard()->text().size(); });
    Print("  the clipboard's text read whole (as a paste reads it)", read,
          QStringLiteral("%1 characters").arg(length));
    owner.kill();
    owner.waitForFinished(5000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--mute-owner") == 0)
    return MuteOwner(argc, argv, argv[2]);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form))
    return 1;
  form.activateWindow();
  (void)QTest::qWaitForWindowActive(&form);
  std::mt19937_64 rng(2026);

  // A real message box, shown without a nested event loop so that the time
  // to lay it out and draw it is measured; closed untimed after each run.
  std::unique_ptr<QMessageBox> box;
  qsizetype shownLength = 0;
  Application->ExceptionShown = [&](const Exception& e) {
    shownLength = e.Message().size();
    box = std::make_unique<QMessageBox>(QMessageBox::Critical, form.windowTitle(), e.Message(),
                                        QMessageBox::Ok, &form);
    box->show();
  };

  std::printf("%-58s %12s %12s\n", QApplication::platformName().toLocal8Bit().constData(), "median",
              "slowest");

  TStringGrid* grid1 = form.StringGrid1;
  const auto resetTable1 = [&] {
    form.SpinDegree1->SetValue(1);
    form.SpinDegree1->SetValue(0);
    grid1->Cells(1, 1) = "0";
    ClickCell(grid1, 1);
  };

  {
    String lines;
    lines.reserve(2'000'000);
    for (int i = 0; i < 1'000'000; ++i)
      lines += QStringLiteral("1\n");
    QApplication::clipboard()->setText(lines);
    const Figures f =
        Measure(runs, resetTable1, [&] { QTest::keyClick(grid1, Qt::Key_V, Qt::ControlModifier); });
    Print("paste of 10^6 lines into table 1 (Ctrl+V)", f,
          QStringLiteral("%1 rows after").arg(grid1->RowCount() - 1));
  }
  {
    const String line = QStringLiteral("1") + String(10'000'000 - 1, u'0');
    QApplication::clipboard()->setText(line);
    const Figures f =
        Measure(runs, resetTable1, [&] { QTest::keyClick(grid1, Qt::Key_V, Qt::ControlModifier); });
    Print("paste of one 10 MB line into table 1 (Ctrl+V)", f,
          QStringLiteral("cell holds %1 characters").arg(String(grid1->Cells(1, 1)).size()));
  }
  // The longest formula read, made of the terms that cost its expansion the
  // most: powers of degree 99, each a product of 99 factors.
  String formula;
  while (formula.size() + 9 <= 100'000)
    formula += QStringLiteral("(x+1)^99+");
  formula += QStringLiteral("1");
  {
    QApplication::clipboard()->setText(formula);
    const Figures f =
        Measure(runs, resetTable1, [&] { QTest::keyClick(grid1, Qt::Key_V, Qt::ControlModifier); });
    Print("paste of a formula of 10^5 characters (Ctrl+V)", f,
          QStringLiteral("degree %1 after").arg(form.SpinDegree1->Value()));
  }
  QApplication::clipboard()->clear();
  {
    // A file of 1 MB: two such formulas, each line as long as a formula
    // may be, and comments up to the size allowed.
    QTemporaryDir dir;
    const String path = dir.filePath("large.txt");
    QByteArray line = "(x+1)^99";
    while (line.size() + 9 <= 100'000 - 12)
      line += "+(x+1)^99";
    QByteArray bytes = "Полином 1 = " + line + "\nПолином 2 = " + line + "\n";
    const QByteArray comment = "# " + QByteArray(78, 'x') + "\n";
    while (bytes.size() + comment.size() <= (1 << 20))
      bytes += comment;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    shownLength = 0;
    const Figures f = Measure(runs, resetTable1, [&] { form.OpenFile(path); });
    if (shownLength)
      std::printf("the file did not open: %s\n", box->text().toLocal8Bit().constData());
    Print("opening a file of 1 MB with two such formulas", f,
          QStringLiteral("degrees %1 and %2")
              .arg(form.SpinDegree1->Value())
              .arg(form.SpinDegree2->Value()));
  }

  {
    // Both tables at degree 100, every coefficient at the length limit.
    const Figures f = Measure(
        runs,
        [&] {
          FillLong(form.SpinDegree1, grid1, rng);
          FillLong(form.SpinDegree2, form.StringGrid2, rng);
        },
        [&] { QTest::mouseClick(form.Button1, Qt::LeftButton); });
    Print("calculation at degree 100, every cell 32,767 characters", f,
          QStringLiteral("result degree %1").arg(form.SpinDegree3->Value()));
  }
  {
    // The tables as the calculation left them. A repaint of table 1, first
    // right after its texts changed (nothing drawn or read of them yet),
    // then again; then the whole window's next frame.
    const Figures first = Measure(
        runs,
        [&] {
          grid1->viewport()->setUpdatesEnabled(false);
          FillLong(form.SpinDegree1, grid1, rng);
        },
        [&] {
          grid1->viewport()->setUpdatesEnabled(true);
          grid1->viewport()->repaint();
        });
    Print("repaint of table 1 after its 101 long texts changed", first);
    const Figures again = Measure(
        runs, [] {}, [&] { grid1->viewport()->repaint(); });
    Print("repaint of table 1 (101 cells of 32,767 characters)", again);
    const Figures window = Measure(
        runs, [] {},
        [&] {
          for (QWidget* child : form.findChildren<QWidget*>())
            child->update();
          form.update();
        });
    Print("next frame of the whole window with such tables", window);
    const Figures page = Measure(
        runs, [&] { ClickCell(grid1, 1); }, [&] { QTest::keyClick(grid1, Qt::Key_PageDown); });
    Print("Page Down in such a table", page);
  }
  {
    // A number of the length limit beyond the range of a double: the
    // calculation stops with an error box that names it.
    const String huge = QStringLiteral("1") + String(kCellLimit - 1, u'0');
    const Figures f = Measure(
        runs,
        [&] {
          box.reset();
          grid1->Cells(1, 1) = huge;
        },
        [&] { QTest::mouseClick(form.Button1, Qt::LeftButton); });
    Print("error box for a number of 32,767 characters", f,
          QStringLiteral("message of %1 characters, box %2 px wide")
              .arg(shownLength)
              .arg(box ? box->width() : 0));
    box.reset();
  }
  {
    // The dialog «Численный НОД» open beside tables of degree 100 with
    // ordinary numbers: a coefficient changed, or a digit of the tolerance
    // typed, and the dialog's recomputation (NumericalGcd, Euclid's steps,
    // its tables) run by the event loop.
    std::uniform_real_distribution<double> coefficient(-1, 1);
    for (auto [spin, grid] :
         {std::pair{form.SpinDegree1, grid1}, std::pair{form.SpinDegree2, form.StringGrid2}}) {
      spin->SetValue(100);
      for (int row = 1; row < grid->RowCount(); ++row)
        grid->Cells(1, row) = FloatToStr(coefficient(rng));
    }
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    auto* dialog = form.findChild<TNumericalGcdDialog*>();
    Settle();
    const Figures cell = Measure(
        runs, [] {}, [&] { grid1->Cells(1, 51) = FloatToStr(coefficient(rng)); });
    Print("dialog open: a coefficient changed at degree 100", cell,
          QStringLiteral("divisor degree %1").arg(dialog->DegreeEdit->text()));
    const Figures typed = Measure(
        runs,
        [&] {
          dialog->ToleranceEdit->setFocus();
          dialog->ToleranceEdit->setText(QStringLiteral("1e-1"));
        },
        [&] { QTest::keyClick(dialog->ToleranceEdit, Qt::Key_2); });
    Print("dialog open: a digit of the tolerance typed at degree 100", typed,
          QStringLiteral("tolerance %1").arg(FloatToStr(dialog->Tolerance())));
    dialog->close();
  }
  form.SpinDegree1->SetValue(0);
  ClickCell(grid1, 1);
  MuteOwnerReplies(grid1);
  Application->ExceptionShown = nullptr;
  return 0;
}
