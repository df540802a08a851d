<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Accessibility</name>
    <message>
        <source>Context menu</source>
        <translation>Контекстное меню</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Только для чтения</translation>
    </message>
</context>
<context>
    <name>Exception</name>
    <message>
        <source>The number “%1”%2 is too large: the largest magnitude allowed is %3.</source>
        <translation>Число «%1»%2 слишком велико: наибольшее по модулю допустимое число — %3.</translation>
    </message>
    <message>
        <source>Not enough memory: %1.</source>
        <translation>Недостаточно памяти: %1.</translation>
    </message>
    <message>
        <source>the action was not done</source>
        <translation>действие не выполнено</translation>
    </message>
</context>
<context>
    <name>QAbstractSpinBox</name>
    <message>
        <source>&amp;Step up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step &amp;down</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>не заданы ни DISPLAY, ни WAYLAND_DISPLAY</translation>
    </message>
    <message>
        <source>no answer from %1</source>
        <translation>нет ответа от %1</translation>
    </message>
    <message>
        <source>%1: cannot open a display: %2</source>
        <translation>%1: не удаётся открыть дисплей: %2</translation>
    </message>
    <message>
        <source>the program has ended</source>
        <translation>программа завершена</translation>
    </message>
    <message>
        <source>The program has ended because of an error: %1</source>
        <translation>Программа завершена из-за ошибки: %1</translation>
    </message>
    <message>
        <source>The program has ended because of an unknown error.</source>
        <translation>Программа завершена из-за неизвестной ошибки.</translation>
    </message>
</context>
<context>
    <name>TCSpinEdit</name>
    <message>
        <source>the paste was not done</source>
        <translation>вставка не выполнена</translation>
    </message>
</context>
<context>
    <name>TCellDelegate</name>
    <message>
        <source>Characters in all: %1</source>
        <translation>Всего знаков: %1</translation>
    </message>
</context>
<context>
    <name>TForm</name>
    <message>
        <source>Form %1 has no handler %2</source>
        <translation>Форма %1 не содержит обработчика %2</translation>
    </message>
    <message>
        <source>Control %1 has no event %2</source>
        <translation>Элемент %1 не имеет события %2</translation>
    </message>
    <message>
        <source>Handler %1 of form %2 was not called</source>
        <translation>Обработчик %1 формы %2 не вызван</translation>
    </message>
</context>
<context>
    <name>TStringGrid</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Вставить</translation>
    </message>
    <message>
        <source>Cl&amp;ear</source>
        <translation>О&amp;чистить</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Меню</translation>
    </message>
    <message>
        <source>Next row</source>
        <translation>Следующая строка</translation>
    </message>
    <message>
        <source>Previous row</source>
        <translation>Предыдущая строка</translation>
    </message>
    <message>
        <source>Cell (%1, %2) is outside the table %3</source>
        <translation>Ячейка (%1, %2) вне таблицы %3</translation>
    </message>
    <message>
        <source>Start of line</source>
        <translation>Начало строки</translation>
    </message>
    <message>
        <source>End of line</source>
        <translation>Конец строки</translation>
    </message>
    <message>
        <source>Editing: %1</source>
        <translation>Правка: %1</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>пусто</translation>
    </message>
    <message>
        <source>the paste was not done</source>
        <translation>вставка не выполнена</translation>
    </message>
    <message>
        <source>Not pasted: a cell holds at most %1 characters.</source>
        <translation>Строка не вставлена: в ячейке может быть не больше %1 символов.</translation>
    </message>
</context>
</TS>
