// The form base class and the event binding of the form layer's controls
// (TEventSource): a window placed on the screen, framed as its border style
// asks, whose controls' events are bound by the names its description gives.
#pragma once

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaType>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "Classes.h"
#include "Exception.h"

// A window described by a form description (.ui). A derived form runs uic's
// setupUi on itself and then Loaded(), which binds the events that the
// description names ("OnClick", "OnChange", ...) to the form's handlers of
// those names. The handlers are the form's Q_INVOKABLE methods taking the
// sender first, as a form description can only name a handler by its name.
class TForm : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Left READ Left WRITE SetLeft)
  Q_PROPERTY(int Top READ Top WRITE SetTop)
  Q_PROPERTY(TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
  Q_PROPERTY(int FontHeight READ FontHeight WRITE SetFontHeight)

 public:
  enum TFormBorderStyle { bsSizeable, bsDialog };
  Q_ENUM(TFormBorderStyle)

  explicit TForm(QWidget* parent = nullptr);
  ~TForm() override;

  // Where the description places the window, as long as all of it then
  // lies on the screen's available area; otherwise moved just far enough
  // that it does, once the window manager's frame is known too.
  int Left() const { return pos().x(); }
  void SetLeft(int left) { move(left, pos().y()); }
  int Top() const { return pos().y(); }
  void SetTop(int top) { move(pos().x(), top); }

  // bsDialog: a fixed-size window with a close button and no minimise or
  // maximise button, still a main window (the taskbar, Alt+Tab): on X11 it
  // asks so by Motif's hints, which Qt sets from the window's flags. Where
  // the title bar still offers maximise (Qt's own decorations on Wayland
  // draw every button, openbox draws minimise and maximise on every normal
  // window), the window refuses it, and on Wayland it takes the
  // compositor's size meanwhile rather than be ended by a compositor that
  // grants the state.
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);

  // The font's height in pixels as the form description records it: negative
  // for the character height without internal leading, which is what a pixel
  // size means to Qt. Where the description's family is missing the system's
  // sans serif takes its place at that size.
  int FontHeight() const;
  void SetFontHeight(int height);

  // The handler named `name` taking (TObject*, Args...); throws when the form
  // has none.
  template <class... Args>
  std::function<void(TObject*, Args...)> MethodAddress(const QByteArray& name);

 protected:
  // Binds every event that a control of this form names in the description.
  void Loaded();

  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QMetaMethod FindMethod(const QByteArray& name, const QByteArray& parameters) const;

  // Moves the window so that `frame`, its frame where it was placed, lies
  // on the screen.
  void KeepOnScreen(const QRect& frame);
  // Places the window again once its frame has a new size.
  void PlaceFramed();
  // The window and the window manager's frame around it, where it is now.
  QRect Frame() const;

  TFormBorderStyle borderStyle_ = bsSizeable;
  // Shown, but the window manager's frame is not known yet.
  bool placing_ = false;
  QPoint placed_;
  QSize framed_;                  // the frame size last placed
  QObject* onWayland_ = nullptr;  // a dialog's states on Wayland, see Forms.cpp
};

// A control whose events the form description can name. A control publishes
// each of its events once, by name, in its constructor; the form binds the
// events its description names to its handlers of those names.
class TEventSource {
 public:
  virtual ~TEventSource() = default;
  // Sets the event `event` to the form's handler `handler`; false when the
  // control has no such event.
  bool BindEvent(const QByteArray& event, const QByteArray& handler, TForm& form);

 protected:
  template <class... Args>
  void PublishEvent(const char* name, std::function<void(TObject*, Args...)>& event) {
    binders_.emplace_back(name, [&event](TForm& form, const QByteArray& handler) {
      event = form.MethodAddress<Args...>(handler);
    });
  }

 private:
  std::vector<std::pair<QByteArray, std::function<void(TForm&, const QByteArray&)>>> binders_;
};

template <class... Args>
std::function<void(TObject*, Args...)> TForm::MethodAddress(const QByteArray& name) {
  QByteArray parameters = "TObject*";
  ((parameters += ',', parameters += QMetaType::fromType<Args>().name()), ...);
  const QMetaMethod method = FindMethod(name, parameters);
  // A direct call runs the handler on the caller's stack, so an exception from
  // it reaches the caller (Application->Dispatch, or the program's own call).
  return [this, method](TObject* sender, Args... args) {
    if (!method.invoke(this, Qt::DirectConnection, Q_ARG(TObject*, sender),
                       QArgument<Args>(QMetaType::fromType<Args>().name(), args)...)) {
      throw Exception(TForm::tr("Handler %1 of form %2 was not called")
                          .arg(QString::fromLatin1(method.methodSignature()), objectName()));
    }
  };
}
