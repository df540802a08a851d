/*
 * Answers a screen reader's questions about line edits and spin boxes and carries out its edits.
 * Both accessible classes keep a LineEditText on the field and hand it out from interface_cast, so
 * text, caret and selection requests end in the same code. Insertions, deletions and replacements,
 * the setting of a line edit's value included, pass through LineEditText::Edit, which heeds the
 * read-only state and the validator. The spin box class forwards what it does not change to Qt's
 * own interface, which SpinEditInterface gets by asking Qt again for the same widget.
 */
#include "FieldAccessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "Accessibility.h"

namespace Accessibility {

QString LineEditText::Shown() const {
  return edit_ ? edit_->displayText() : QString();
}

void LineEditText::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !edit_ || !edit_->hasSelectedText())
    return;
  *startOffset = edit_->selectionStart();
  *endOffset = edit_->selectionEnd();
}

int LineEditText::selectionCount() const {
  return edit_ && edit_->hasSelectedText() ? 1 : 0;
}

void LineEditText::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void LineEditText::removeSelection(int selectionIndex) {
  if (selectionIndex == 0 && edit_)
    edit_->deselect();
}

// QLineEdit takes a start and a length where the interface gives two offsets: 1 and 3 become start
// 1, length 2.
void LineEditText::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0 && edit_)
    edit_->setSelection(startOffset, endOffset - startOffset);
}

int LineEditText::cursorPosition() const {
  return edit_ ? edit_->cursorPosition() : 0;
}

void LineEditText::setCursorPosition(int position) {
  if (edit_)
    edit_->setCursorPosition(position);
}

// The end is exclusive: offsets 1 and 4 of "1e-10" give "e-1".
QString LineEditText::text(int startOffset, int endOffset) const {
  return Shown().mid(startOffset, endOffset - startOffset);
}

int LineEditText::characterCount() const {
  return static_cast<int>(Shown().size());
}

QRect LineEditText::characterRect(int offset) const {
  const QString shown = Shown();
  // A field that is gone shows an empty text, so this test also ends the call before edit_ is used
  // below.
  if (offset < 0 || offset >= shown.size())
    return QRect();
  // Qt tells where it draws the cursor, scrolling and alignment included; a
  // character is as far from it as the text between them is wide.
  const QRect cursor = edit_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QFontMetrics metrics(edit_->font());
  // With the cursor drawn at x 40 after four characters of 7 pixels each, the character at offset
  // 2 starts at 40 + 14 - 28 = 26.
  const int x = cursor.x() + metrics.horizontalAdvance(shown.left(offset)) -
                metrics.horizontalAdvance(shown.left(edit_->cursorPosition()));
  const QRect r(x, cursor.y(), metrics.horizontalAdvance(shown.mid(offset, 1)), cursor.height());
  return QRect(edit_->mapToGlobal(r.topLeft()), r.size());
}

int LineEditText::offsetAtPoint(const QPoint& point) const {
  return edit_ ? edit_->cursorPositionAt(edit_->mapFromGlobal(point)) : -1;
}

// Moving the caret makes the line edit scroll it into view; the end of the substring plays no
// part.
void LineEditText::scrollToSubstring(int startIndex, int) {
  setCursorPosition(startIndex);
}

QString LineEditText::attributes(int offset, int* startOffset, int* endOffset) const {
  const int count = characterCount();
  // An offset equal to the count is accepted, since the caret can stand after the last character:
  // in "1e-10" offsets 0 to 5 all give the run 0 to 5.
  if (offset < 0 || offset > count) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  *startOffset = 0;
  *endOffset = count;
  return QString();
}

void LineEditText::Edit(int startOffset, int endOffset, const QString& text) {
  if (!edit_ || edit_->isReadOnly())
    return;
  // The real text, not the shown one: in a password field the mask characters would otherwise be
  // written back as the password.
  QString changed = edit_->text();
  const int size = static_cast<int>(changed.size());
  startOffset = std::clamp(startOffset, 0, size);
  // The clamped start is the lower bound here: in a text of 5, offsets 4 and 2 become 4 and 4, an
  // insertion that removes nothing.
  endOffset = std::clamp(endOffset, startOffset, size);
  changed.replace(startOffset, endOffset - startOffset, text);
  // What the keys could not type does not come in by this way either.
  if (const QValidator* validator = edit_->validator()) {
    int position = startOffset + static_cast<int>(text.size());
    // Only Invalid stops the edit; an Intermediate text is let in, as it is while typing. The
    // validator may also rewrite `changed`, and what it leaves there is set.
    if (validator->validate(changed, position) == QValidator::Invalid)
      return;
  }
  edit_->setText(changed);
}

void LineEditText::deleteText(int startOffset, int endOffset) {
  Edit(startOffset, endOffset, QString());
}

void LineEditText::insertText(int offset, const QString& text) {
  Edit(offset, offset, text);
}

void LineEditText::replaceText(int startOffset, int endOffset, const QString& text) {
  Edit(startOffset, endOffset, text);
}

namespace {

// A field with its label, value and states as Qt describes them, and the
// text above.
class LineEditAccessible : public QAccessibleWidget {
 public:
  explicit LineEditAccessible(QLineEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText), text_(edit) {}

  QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value)
      return Edit()->displayText();
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Description && text.isEmpty())
      text = Edit()->placeholderText();
    return text;
  }

  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
      return;
    }
    text_.replaceText(0, text_.characterCount(), text);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (Edit()->isReadOnly())
      s.readOnly = true;
    else
      s.editable = true;
    // Any echo mode but Normal counts, also the one that shows nothing at all.
    s.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
    s.selectableText = true;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast picks the base before the pointer becomes void*: the two bases of LineEditText lie
    // at different addresses, and the caller casts back to the one it asked for.
    if (t == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(&text_);
    if (t == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(&text_);
    return QAccessibleWidget::interface_cast(t);
  }

 private:
  LineEditText text_;
};

// Qt's description of a spin edit, which it keeps in its cache by object,
// wrapped: this interface stands in its place there.
class SpinAccessible : public QAccessibleInterface {
 public:
  // Without a line edit among the spin box's children, text_ answers as an empty field.
  SpinAccessible(QAbstractSpinBox* spin, QAccessibleInterface* qt)
      : spin_(spin), qt_(qt), text_(spin->findChild<QLineEdit*>()) {}
  // Qt's cache holds qt_, so it is deleted by its id, which removes the entry along with the
  // object.
  ~SpinAccessible() override { QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(qt_)); }

  bool isValid() const override { return spin_ && qt_->isValid(); }
  QObject* object() const override { return qt_->object(); }
  QWindow* window() const override { return qt_->window(); }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    return qt_->relations(match);
  }
  QAccessibleInterface* focusChild() const override { return qt_->focusChild(); }
  QAccessibleInterface* childAt(int x, int y) const override { return qt_->childAt(x, y); }
  QAccessibleInterface* parent() const override { return qt_->parent(); }
  QAccessibleInterface* child(int index) const override { return qt_->child(index); }
  int childCount() const override { return qt_->childCount(); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return qt_->indexOfChild(child);
  }
  // A screen reader does not say a spin box's read-only state: its
  // description does.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description && spin_ && spin_->isReadOnly() && qt_->text(t).isEmpty())
      return ReadOnlyDescription;
    return qt_->text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override { qt_->setText(t, text); }
  QRect rect() const override { return qt_->rect(); }
  QAccessible::Role role() const override { return qt_->role(); }
  QAccessible::State state() const override {
    QAccessible::State s = qt_->state();
    if (spin_ && spin_->isReadOnly())
      s.readOnly = true;
    else
      s.editable = true;
    return s;
  }
  QColor foregroundColor() const override { return qt_->foregroundColor(); }
  QColor backgroundColor() const override { return qt_->backgroundColor(); }
  // The field's text as every line edit's: Qt's spin box answers with a
  // line edit's interface of its own, past the factories.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(&text_);
    if (t == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(&text_);
    return qt_->interface_cast(t);
  }

 private:
  QPointer<QAbstractSpinBox> spin_;
  QAccessibleInterface* qt_;
  LineEditText text_;
};

}  // namespace

QAccessibleInterface* LineEditInterface(QLineEdit* edit) {
  return new LineEditAccessible(edit);
}

// The first call notes the spin box in `asking` and queries Qt; the factories come back here with
// the same box, get null, and Qt makes its own interface, which is then wrapped. `asking` must be
// cleared afterwards, or the next request for this box would get null.
QAccessibleInterface* SpinEditInterface(QAbstractSpinBox* spin) {
  // Qt's own description is asked for here, through the factories again,
  // which then leave it to Qt.
  static QObject* asking = nullptr;
  if (spin == asking)
    return nullptr;
  asking = spin;
  QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(spin);
  asking = nullptr;
  return qt ? new SpinAccessible(spin, qt) : nullptr;
}

}  // namespace Accessibility
