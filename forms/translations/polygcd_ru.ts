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
</TS>
