#include "Mnemonics.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QWidget>
#include <utility>

namespace {

// The Latin key at each letter's place in the Russian layout.
constexpr std::pair<char16_t, Qt::Key> kPlaces[] = {
    {u'Й', Qt::Key_Q},         {u'Ц', Qt::Key_W},           {u'У', Qt::Key_E},
    {u'К', Qt::Key_R},         {u'Е', Qt::Key_T},           {u'Н', Qt::Key_Y},
    {u'Г', Qt::Key_U},         {u'Ш', Qt::Key_I},           {u'Щ', Qt::Key_O},
    {u'З', Qt::Key_P},         {u'Х', Qt::Key_BracketLeft}, {u'Ъ', Qt::Key_BracketRight},
    {u'Ф', Qt::Key_A},         {u'Ы', Qt::Key_S},           {u'В', Qt::Key_D},
    {u'А', Qt::Key_F},         {u'П', Qt::Key_G},           {u'Р', Qt::Key_H},
    {u'О', Qt::Key_J},         {u'Л', Qt::Key_K},           {u'Д', Qt::Key_L},
    {u'Ж', Qt::Key_Semicolon}, {u'Э', Qt::Key_Apostrophe},  {u'Я', Qt::Key_Z},
    {u'Ч', Qt::Key_X},         {u'С', Qt::Key_C},           {u'М', Qt::Key_V},
    {u'И', Qt::Key_B},         {u'Т', Qt::Key_N},           {u'Ь', Qt::Key_M},
    {u'Б', Qt::Key_Comma},     {u'Ю', Qt::Key_Period},      {u'Ё', Qt::Key_QuoteLeft},
};

// Alt and the Latin key at the place of the text's underlined letter; none
// where it has no Cyrillic one.
QKeySequence LatinMnemonic(const QString& text) {
  const QKeySequence mnemonic = QKeySequence::mnemonic(text);
  if (mnemonic.isEmpty())
    return {};
  const QChar letter = QChar(static_cast<char16_t>(mnemonic[0].key())).toUpper();
  for (const auto& [cyrillic, latin] : kPlaces) {
    if (letter == QChar(cyrillic))
      return QKeySequence(Qt::ALT | latin);
  }
  return {};
}

// What Qt's own shortcut of the widget does: a button takes the focus and
// is clicked, a label gives the focus to its buddy.
void Add(QWidget* owner, const QKeySequence& keys, QWidget* focus, QAbstractButton* click) {
  auto* shortcut = new QShortcut(keys, owner);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, owner, [focus, click] {
    if (focus->focusPolicy() != Qt::NoFocus)
      focus->setFocus(Qt::ShortcutFocusReason);
    if (click)
      click->animateClick();
  });
}

}  // namespace

void AddLatinMnemonics(QWidget* window) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    const QKeySequence keys = LatinMnemonic(button->text());
    if (!keys.isEmpty())
      Add(button, keys, button, button);
  }
  for (QLabel* label : window->findChildren<QLabel*>()) {
    const QKeySequence keys = LatinMnemonic(label->text());
    if (!keys.isEmpty() && label->buddy())
      Add(label, keys, label->buddy(), nullptr);
  }
}
