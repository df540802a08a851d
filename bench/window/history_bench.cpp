// The memory the undo history of a table holds: resident memory after 40 and
// after 200 pastes of 101 lines at the cell length limit into table 1 (each
// paste a step of its own, each cell a new text), beside the window's memory
// before the first paste. Prints figures; asserts nothing.
//   history_bench            (QT_QPA_PLATFORM as set, else offscreen)
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "Forms.h"
#include "Main.h"
#include "SysUtils.h"

namespace {

constexpr int kCellLimit = 32767;
constexpr int kLines = 101;

// Resident memory in MB, as the system counts it for the process.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void Settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

// 101 lines of numbers of the length limit, which differ from those of every
// other paste in their last digits.
String Lines(int paste) {
  String line = QStringLiteral("0.");
  while (line.size() < kCellLimit)
    line += QChar(static_cast<char16_t>(u'0' + line.size() % 10));
  String text;
  text.reserve(static_cast<qsizetype>(kLines) * (kCellLimit + 1));
  for (int row = 0; row < kLines; ++row) {
    const String tail =
        QStringLiteral("%1%2").arg(paste, 6, 10, QChar(u'0')).arg(row, 3, 10, QChar(u'0'));
    line.replace(line.size() - tail.size(), tail.size(), tail);
    text += line;
    text += u'\n';
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form))
    return 1;
  form.activateWindow();
  (void)QTest::qWaitForWindowActive(&form);
  Settle();

  TStringGrid* grid = form.StringGrid1;
  std::printf("%s: undo history of table 1, %d lines of %d characters a paste\n",
              QApplication::platformName().toLocal8Bit().constData(), kLines, kCellLimit);
  std::printf("%-40s %9.1f MB\n", "resident memory before the first paste", ResidentMegabytes());
  std::fflush(stdout);
  int pasted = 0;
  for (const int upTo : {40, 200}) {
    for (; pasted < upTo; ++pasted) {
      QApplication::clipboard()->setText(Lines(pasted));
      const QModelIndex first = grid->model()->index(0, 1);
      grid->setFocus();
      grid->setCurrentIndex(first);
      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
      Settle();
    }
    // The last clipboard's text goes, so that only the table and its history
    // remain of the pastes.
    QApplication::clipboard()->setText(QString());
    Settle();
    const double resident = ResidentMegabytes();
    int steps = 0;
    QUndoStack* history = grid->Model()->UndoStack();
    while (history->canUndo() && steps <= pasted) {
      history->undo();
      ++steps;
    }
    for (int i = 0; i < steps; ++i)
      history->redo();
    Settle();
    char what[64];
    std::snprintf(what, sizeof what, "resident memory after %d pastes", pasted);
    std::printf("%-40s %9.1f MB  %d steps to undo, degree %d\n", what, resident, steps,
                form.SpinDegree1->Value());
    std::fflush(stdout);
  }
  return 0;
}
