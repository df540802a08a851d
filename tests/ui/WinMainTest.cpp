// The entry point's error guard: what escapes the start or the event loop is
// shown, and WinMain returns 0 whatever happened; an error that ended the
// loop still makes the process fail.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

#include "ActiveWindow.h"
#include "Forms.h"
#include "Main.h"
#include "Project.h"

namespace {

// The application object with its event loop replaced by a script.
class ScriptedApplication : public TApplication {
 public:
  std::function<void(ScriptedApplication&)> script;
  void Run() override { script(*this); }
  void RunLoop() { TApplication::Run(); }
};

class EntryPoint : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Application;
    Application = &application;
    application.ExceptionShown = [this](const Exception& e) { shown.push_back(e.Message()); };
  }
  void TearDown() override {
    Application = saved_;
    Form1 = nullptr;
  }

  ScriptedApplication application;
  std::vector<String> shown;

 private:
  TApplication* saved_ = nullptr;
};

}  // namespace

TEST_F(EntryPoint, CreatesTheWindowRunsTheLoopAndReturnsZero) {
  bool ran = false;
  QPointer<TForm1> window;
  application.script = [&](ScriptedApplication& app) {
    ASSERT_NE(Form1, nullptr);
    window = Form1;
    EXPECT_EQ(app.MainForm(), Form1);
    QTimer::singleShot(0, Form1, [&] {
      ran = Form1->isVisible();
      HideSettled(Form1, [] { Form1->close(); });
    });
    app.RunLoop();
  };
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(window.isNull()) << "the window outlived the event loop";
  // The window carries MAINICON: 32 x 32 pixels in at most 16 colours.
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  const QImage icon(":/MAINICON");
  EXPECT_EQ(icon.size(), QSize(32, 32));
  EXPECT_LE(icon.colorCount(), 16);
  EXPECT_GT(icon.colorCount(), 0);
}

// A file named on the command line opens in the window; one that does not
// open says so and the window starts as ever.
TEST_F(EntryPoint, OpensTheFileItIsGiven) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pair.txt");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Полином 1 = x^2 - 1\nПолином 2 = x - 1\n");
  }
  std::vector<String> seen;
  application.script = [&](ScriptedApplication&) {
    seen = {IntToStr(Form1->SpinDegree1->Value()), Form1->StringGrid1->Cells(1, 1),
            IntToStr(Form1->SpinDegree2->Value())};
  };
  QByteArray local = path.toLocal8Bit();
  EXPECT_EQ(WinMain(nullptr, nullptr, local.data(), 0), 0);
  EXPECT_EQ(seen, (std::vector<String>{"2", "-1", "1"}));
  EXPECT_TRUE(shown.empty());

  QByteArray missing = dir.filePath("missing.txt").toLocal8Bit();
  EXPECT_EQ(WinMain(nullptr, nullptr, missing.data(), 0), 0);
  EXPECT_EQ(seen, (std::vector<String>{"0", "0", "0"}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].contains("не найден")) << shown[0].toStdString();
}

// The program's start installs the Russian texts, the form layer's and Qt's,
// whatever the locale: here without those the test programs install first.
TEST_F(EntryPoint, StartsInRussian) {
  for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  ASSERT_EQ(EOutOfMemory().Message(), "Not enough memory: the action was not done.");
  application.script = [](ScriptedApplication&) {};
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(EOutOfMemory().Message(), "Недостаточно памяти: действие не выполнено.");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Отмена");
}

TEST_F(EntryPoint, ShowsAnExceptionThatEscapesAndReturnsZero) {
  application.script = [](ScriptedApplication&) { throw ERangeError("1e999"); };
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(shown, (std::vector<String>{ERangeError("1e999").Message()}));
}

TEST_F(EntryPoint, ShowsAnEmptyMessageForAnyOtherThrownObject) {
  const std::function<void()> foreign[] = {
      [] { throw std::runtime_error("not shown"); },
      [] { throw 7; },
      [] { throw String("not shown"); },
  };
  for (const auto& raise : foreign) {
    shown.clear();
    application.script = [&](ScriptedApplication&) { raise(); };
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(shown, (std::vector<String>{String()}));
  }
}

// An error whose report fails in its turn ends the event loop: the program
// shuts down, says why, and its process ends with 1 rather than WinMain's 0.
// In a process of its own, as the platform is left with a loop that ended by
// an exception.
TEST_F(EntryPoint, AnErrorThatEndsTheLoopIsShownAndTheProcessFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool reported = false;
        application.ExceptionShown = [&](const Exception& e) {
          if (!std::exchange(reported, true))
            throw std::bad_alloc();
          std::fprintf(stderr, "shown: %s\n", e.Message().toUtf8().constData());
        };
        application.script = [](ScriptedApplication& app) {
          QTimer::singleShot(0, [] { throw std::runtime_error("in a handler"); });
          app.RunLoop();
        };
        const int result = WinMain(nullptr, nullptr, nullptr, 0);
        std::fflush(stderr);
        // What the program's main returns.
        std::_Exit(result != 0 ? result : application.ExitCode());
      },
      ::testing::ExitedWithCode(1), "shown: Недостаточно памяти: программа завершена\\.");
}
