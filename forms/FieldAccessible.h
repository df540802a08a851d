// The fields a user types into as a screen reader reads them: their text,
// caret, selection and text attributes, for every QLineEdit of the program (a
// dialog's fields, a cell's editor) and for the field of a spin edit.
#pragma once

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace Accessibility {

// The text of `edit` as a screen reader asks for it. Qt 6.4's own answers
// the text attributes at each offset with a run that ends where it starts;
// Orca puts the line it speaks together from those runs, up to the end of
// the last, and so drops the last character of every field ("1e-1" for
// "1e-10", nothing for "1"). Here one run of no attributes covers the text.
class LineEditText : public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
 public:
  explicit LineEditText(QLineEdit* edit) : edit_(edit) {}

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleEditableTextInterface: a field the user cannot change takes
  // no text from a screen reader either.
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  // The text shown, which a screen reader reads as the field's.
  QString Shown() const;
  void Edit(int startOffset, int endOffset, const QString& text);

  QPointer<QLineEdit> edit_;
};

// The description of a QLineEdit and of every class made from it.
QAccessibleInterface* LineEditInterface(QLineEdit* edit);

// The description of a spin edit: Qt's own, which does not tell that the
// user cannot change a read-only one, with that added, and its field's text
// read as every line edit's.
QAccessibleInterface* SpinEditInterface(QAbstractSpinBox* spin);

}  // namespace Accessibility
