// The program's file as the window opens and saves it: what the user is told
// when a file cannot be read or is not one, and that a save that fails
// leaves what was there.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <random>

#include "Files.h"
#include "QtPrinters.h"
#include "TextFile.h"

namespace {

class Files : public ::testing::Test {
 protected:
  String Write(const String& name, const QByteArray& bytes) {
    const String path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(Files, ASavedFileOpensWithEveryCoefficientBitForBit) {
  std::mt19937_64 rng(24);
  std::uniform_int_distribution<std::uint64_t> bits;
  GcdFileContent content;
  for (std::vector<double>* p : {&content.polynom1, &content.polynom2}) {
    for (int i = 0; i <= 100; ++i) {
      double d;
      do {
        const std::uint64_t b = bits(rng);
        std::memcpy(&d, &b, sizeof d);
      } while (!std::isfinite(d));
      p->push_back(d);
    }
  }
  content.polynom2.back() = -0.0;
  content.tolerance = 3.3e-7;
  const String path = dir.filePath("pair.txt");
  String error;
  ASSERT_TRUE(SaveGcdFile(path, content, error)) << error.toStdString();
  const std::optional<GcdFileContent> read = OpenGcdFile(path, error);
  ASSERT_TRUE(read) << error.toStdString();
  ASSERT_EQ(read->polynom1.size(), 101u);
  ASSERT_EQ(read->polynom2.size(), 101u);
  for (std::size_t i = 0; i < 101; ++i) {
    EXPECT_EQ(std::memcmp(&read->polynom1[i], &content.polynom1[i], sizeof(double)), 0) << i;
    EXPECT_EQ(std::memcmp(&read->polynom2[i], &content.polynom2[i], sizeof(double)), 0) << i;
  }
  EXPECT_EQ(read->tolerance, content.tolerance);
  // What a cell then holds reads back the same way, a negative zero too.
  EXPECT_EQ(CoefficientText(-0.0), "-0");
  EXPECT_TRUE(std::signbit(StrToFloatDef(CoefficientText(-0.0), 1)));
  EXPECT_EQ(StrToFloatDef(CoefficientText(content.polynom1[7]), 0), content.polynom1[7]);
}

TEST_F(Files, AFileThatIsNotOneSaysWhichAndWhere) {
  const QByteArray good = "Полином 1 = x - 1\nПолином 2 = x^2 - 1\n";
  QByteArray tooHigh = "Полином 1 = x^101\nПолином 2 = 1\n";
  QByteArray huge(2 << 20, 'x');
  struct Case {
    const char* what;
    String path;
    const char* says;  // beside the file's name
  };
  QDir(dir.path()).mkdir("folder");
  const Case cases[] = {
      {"missing", dir.filePath("missing.txt"), "не найден"},
      {"a folder", dir.filePath("folder"), "папка"},
      {"over 1 MB", Write("huge.txt", huge), "больше"},
      {"binary", Write("binary.txt", QByteArray("Полином 1 = x") + QByteArray("\0\1\2", 3)),
       "Строка 1"},
      {"not UTF-8", Write("latin1.txt", good + "\xe9t\xe9\n"), "Строка 3"},
      {"a degree over 100", Write("high.txt", tooHigh), "Строка 1"},
      {"a line that does not read", Write("bad.txt", good + "Точность = 1e-10?\n"), "Строка 3"},
      {"no second polynomial", Write("half.txt", "Полином 1 = x\n"), "Полином 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    String error;
    EXPECT_FALSE(OpenGcdFile(c.path, error));
    EXPECT_TRUE(error.contains(QuotedFileName(c.path))) << error.toStdString();
    EXPECT_TRUE(error.contains(String(c.says))) << error.toStdString();
  }
  String error;
  EXPECT_TRUE(OpenGcdFile(Write("good.txt", good), error)) << error.toStdString();
}

TEST_F(Files, AFileWithoutReadPermissionIsSaidToBeOne) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root reads every file";
  const String path = Write("secret.txt", "Полином 1 = x\nПолином 2 = x\n");
  QFile::setPermissions(path, QFileDevice::WriteOwner);
  String error;
  EXPECT_FALSE(OpenGcdFile(path, error));
  EXPECT_TRUE(error.contains(QuotedFileName(path))) << error.toStdString();
}

// A disk that fills up while the file is written (here the limit on the size
// of a file the process may write, which fails a write as a full disk does)
// leaves the file as it was, and says so.
TEST_F(Files, ASaveThatFailsLeavesTheFileAsItWas) {
  const QByteArray before = "Полином 1 = x\nПолином 2 = x\n";
  const String path = Write("kept.txt", before);
  GcdFileContent content;
  content.polynom1.assign(101, 0.1234567890123456);
  content.polynom2 = {1.0};

  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit saved = limit;
  limit.rlim_cur = 512;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  String error;
  const bool saved_ok = SaveGcdFile(path, content, error);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved_ok);
  EXPECT_TRUE(error.contains("не сохранён")) << error.toStdString();
  EXPECT_TRUE(error.contains(QuotedFileName(path))) << error.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  // Nor is anything left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.txt"});

  // Into a folder that is not there.
  EXPECT_FALSE(SaveGcdFile(dir.filePath("no/such/folder.txt"), content, error));
  EXPECT_TRUE(error.contains("не сохранён")) << error.toStdString();
}

}  // namespace

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "WindowFixture.h"

namespace {

// The file commands as the user gives them: Ctrl+S and Ctrl+O through the
// file dialog from any control, a file dropped on the window, and what
// undo does after an open.
class FileCommands : public Window {
 protected:
  // Picks `path` in the file dialog once it is open.
  void AnswerDialog(const String& path, bool* asked) {
    answer_.disconnect();
    answer_.setInterval(20);
    QObject::connect(&answer_, &QTimer::timeout, [this, path, asked] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      answer_.stop();
      *asked = true;
      // The whole path in the name field, then the dialog's button (typed
      // key by key, the completer's proposal would take Return once the
      // folder is known).
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setFocus();
      name->setText(path);
      HideSettled(dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
      // Should it still be open, the test fails rather than waits.
      QTimer::singleShot(5000, dialog, [dialog] { dialog->reject(); });
    });
    answer_.start();
  }
  QTimer answer_;
  void Reactivate() {
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != form.get()) {
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }));
    }
  }
  QTemporaryDir dir;
};

TEST_F(FileCommands, SavedAndOpenedThroughTheFileDialog) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"0.02", "-0.3", "1"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"-0", "1e-300"});
  const String path = dir.filePath("pair.txt");
  bool asked = false;
  AnswerDialog(path, &asked);
  // From a degree field: the keys are the window's.
  TypeDegree(form->SpinDegree2, "1");
  Key(Qt::Key_S, Qt::ControlModifier);
  Reactivate();
  ASSERT_TRUE(asked);
  ASSERT_TRUE(QFile::exists(path))
      << (shown.empty() ? std::string("no box") : shown[0].toStdString());
  EXPECT_TRUE(shown.empty());

  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"5"});
  EnterPolynom(form->SpinDegree2, form->StringGrid2, {"6", "7", "8"});
  asked = false;
  AnswerDialog(path, &asked);
  form->Button1->setFocus();
  Key(Qt::Key_O, Qt::ControlModifier);
  Reactivate();
  ASSERT_TRUE(asked);
  EXPECT_EQ(form->SpinDegree1->Value(), 2);
  EXPECT_EQ(Coefficients(form->StringGrid1), (std::vector<String>{"0.02", "-0.3", "1"}));
  EXPECT_EQ(Coefficients(form->StringGrid2), (std::vector<String>{"-0", "1e-300"}));
  EXPECT_TRUE(std::signbit(StrToFloatDef(form->StringGrid2->Cells(1, 1), 1)));

  // One step a panel: undo in table 1 leaves table 2 as the file has it.
  ClickCell(form->StringGrid1, 1, 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Coefficients(form->StringGrid1), (std::vector<String>{"5"}));
  EXPECT_EQ(Coefficients(form->StringGrid2), (std::vector<String>{"-0", "1e-300"}));
  EXPECT_TRUE(shown.empty());
}

TEST_F(FileCommands, AFileThatDoesNotOpenLeavesTheTablesAndSaysWhy) {
  EnterPolynom(form->SpinDegree1, form->StringGrid1, {"1", "2"});
  const String bad = dir.filePath("bad.txt");
  {
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Полином 1 = x\nПолином 2 = x?\n");
  }
  form->OpenFile(bad);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].contains(QuotedFileName(bad))) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("Строка 2")) << shown[0].toStdString();
  EXPECT_EQ(Coefficients(form->StringGrid1), (std::vector<String>{"1", "2"}));

  // A save into a folder that is not there says so, and claims nothing.
  form->SaveFile(dir.filePath("no/such.txt"));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].contains("не сохранён")) << shown[1].toStdString();
  // Nor does a table holding a number too large.
  TypeCell(form->StringGrid1, 1, "1e999");
  form->SaveFile(dir.filePath("large.txt"));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[2].contains("«1e999»")) << shown[2].toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("large.txt")));
}

TEST_F(FileCommands, AFileDroppedOnTheWindowOpens) {
  const String path = dir.filePath("dropped.txt");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Полином 1 = (x - 1)(x + 1)\nПолином 2 = x - 1\nТочность = 1e-8\n");
  }
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  const QPoint at = form->StringGrid2->mapTo(form.get(), QPoint(10, 10));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &drop);
  EXPECT_TRUE(QTest::qWaitFor([this] { return form->SpinDegree1->Value() == 2; }));
  EXPECT_EQ(Coefficients(form->StringGrid1), (std::vector<String>{"-1", "0", "1"}));
  EXPECT_EQ(Coefficients(form->StringGrid2), (std::vector<String>{"-1", "1"}));
  EXPECT_TRUE(shown.empty());
}

}  // namespace
