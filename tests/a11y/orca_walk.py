#!/usr/bin/python3
"""Walks the program's window with the Orca screen reader, by keyboard only,
as a blind user does, and checks what Orca says at every step.

    orca_walk.py PROGRAM [LANG]

LANG (default C.UTF-8) is the language of the session: Orca's own words
(role names, "row 2 of 3") come in it. Fails, saying why, when Orca or the
desktop it needs cannot start.
"""

import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orca_session import OrcaSession, SetupError  # noqa: E402

TITLE = "Зинорис для полиномов"

# Orca's words for the roles and table sizes, by language.
WORDS = {
    "en": dict(frame="frame", panel="panel", spin="spin button", button="push button",
               cell="table cell", notification="notification", alert="alert",
               table=r"table with (\d+) rows? (\d+) columns?", row=r"row (\d+) of (\d+)",
               dialog="dialog", unavailable="grayed"),
    "ru": dict(frame="рамка", panel="панель", spin="кнопка вращения",
               button="нажимаемая кнопка", cell="ячейка таблицы", notification="уведомление",
               alert="тревога", table=r"таблица с (\d+) строк\w* (\d+) столб\w*",
               row=r"строка (\d+) из (\d+)", dialog="диалог", unavailable="неактивно"),
}

# Checks reported as PENDING rather than failing the walk (none at present).
PENDING = set()


class Walk:
    def __init__(self, session, words):
        self.s = session
        self.w = words
        self.failures = []
        self.pending = []
        self.transcript = []
        self.logs = []  # (step, Orca's debug log during it) of each failed step

    def step(self, name, keys=(), text=None, expect=(), forbid=(), quiet=0.8, pause=0):
        """Sends `text`, waits `pause` seconds, sends `keys`, waits until Orca is
        done speaking, and checks that it said lines matching each of `expect`
        in that order, and none matching `forbid`."""
        mark = self.s.mark()
        first_line = len(self.s.lines)
        failed = len(self.failures)
        if text:
            self.s.type(text)
        time.sleep(pause)
        self.s.keys(*keys)
        deadline = time.time() + 8
        pos = mark
        for pattern in expect:
            left = max(0.0, deadline - time.time())
            m = self.s.wait_spoken(pattern, left, since=pos)
            if not m:
                break
            pos = self._index_of(m, pos) + 1
        self.s.settle(quiet, 6)
        said = self.s.said(mark)
        self.transcript.append((name, said))
        self.check(name, said, expect, forbid)
        if len(self.failures) > failed:
            # What Orca saw of the events, to tell a lost event from a wrong text.
            with self.s.cond:
                self.logs.append((name, self.s.lines[first_line:]))
        return said

    def _index_of(self, match, since):
        said = self.s.said(0)
        for i in range(since, len(said)):
            if said[i] == match.string:
                return i
        return since

    def check(self, name, said, expect, forbid=()):
        pos = 0
        for pattern in expect:
            rx = re.compile(pattern)
            while pos < len(said) and not rx.search(said[pos]):
                pos += 1
            if pos == len(said):
                self.fail(name, "expected a line matching %r" % pattern, said)
                return
            pos += 1
        for pattern in forbid:
            bad = [line for line in said if re.search(pattern, line)]
            if bad:
                self.fail(name, "said %r (matching %r)" % (bad, pattern), said)

    def fail(self, name, why, said=None, pending=False):
        entry = "%s: %s%s" % (name, why, "" if said is None else "\n      Orca said: %r" % said)
        (self.pending if pending else self.failures).append(entry)


def focused(session):
    """What the accessibility bus says has the focus: (role, name) pairs."""
    r = subprocess.run(["/usr/bin/python3",
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_focus.py"),
                        "polygcd"], env=session.env, capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        raise RuntimeError(r.stderr.strip())
    return [(o["role"], o["name"]) for o in json.loads(r.stdout)]


def run(program, lang):
    words = WORDS["ru" if lang.startswith("ru") else "en"]
    w = words
    with OrcaSession(lang) as session:
        walk = Walk(session, words)
        mark = session.mark()
        session.start_program(program, TITLE)
        # The window comes up with the first degree field focused.
        m = session.wait_spoken(r"^Степень 0 %s" % w["spin"], 15, since=mark)
        session.settle(0.8, 5)
        said = session.said(mark)
        walk.transcript.append(("window appears", said))
        walk.check("window appears", said, [r"^%s %s\b" % (TITLE, w["frame"]),
                                            r"^Полином 1 %s\b" % w["panel"],
                                            r"^Степень 0 %s\b" % w["spin"]])
        if not m:
            walk.fail("window appears", "the first degree field was not spoken", said)

        walk.step("title command", ["Insert+KP_Enter"], expect=[r"^%s\.?$" % TITLE])

        # Polynomial 1: x^2 - 1.
        # Each change of degree tells which coefficients it set to 0.
        # One key a step: the second key's value can be spoken before the
        # first key's notification.
        walk.step("degree up", ["Up"],
                  expect=[r"^1$", r"^%s Степень 1; коэффициент при степени 1 — 0\.?$" % w["notification"]])
        walk.step("degree up again", ["Up"],
                  expect=[r"^2$", r"^%s Степень 2; коэффициенты при степенях 1–2 — 0\.?$"
                          % w["notification"]])
        walk.step("Tab into a table", ["Tab"],
                  expect=[r"^Коэффициенты: Полином 1\b", w["table"].replace(r"(\d+)", "3", 1),
                          r"^Степень 0\.?$", r"^Коэфф\. 0\.?$"])
        # Enter keeps the value, which is told, and goes on to the next power.
        walk.step("Enter after typing", ["Return"], text="-1",
                  expect=[r"^%s Коэфф\. -1\.?$" % w["notification"], r"^Степень 1\.?$",
                          r"^Коэфф\. 0\.?$"], forbid=[w["table"]])
        walk.step("Shift+Enter back", ["shift+Return"],
                  expect=[r"^Степень 0\.?$", r"^Коэфф\. -1\.?$"], forbid=[w["notification"]])
        walk.step("Down in a table", ["Down"], expect=[r"^Степень 1\.?$", r"^Коэфф\. 0\.?$"],
                  forbid=[r"^\d+\.?$"])
        walk.step("Down to the last row", ["Down"], expect=[r"^Степень 2\.?$", r"^Коэфф\. 0\.?$"])
        # On the last row Enter keeps the value, stays, and says the value and
        # that it holds the leading coefficient (Orca, reading the editor's
        # focus only after it has gone, may say nothing of the cell itself).
        walk.step("Enter after typing the last", ["Return"], text="1",
                  expect=[r"^%s Коэфф\. 1\. Это старший коэффициент, степень 2: ниже строк нет\.?$"
                          % w["notification"]], forbid=[r"^Степень"])
        walk.step("Up", ["Up"], expect=[r"^Степень 1\.?$"])
        said = walk.step("where am I on power 1", ["KP_Enter"],
                         expect=[r"^Коэфф\.\.?$", r"^Степень 1\.?$", r"^%s\.?$" % w["cell"],
                                 r"^Коэфф\. 0\.?$", w["row"].replace(r"(\d+)", "2", 1)],
                         forbid=[r"^\d+\.?$"])

        # A value Orca has time to echo before Enter is still told as kept,
        # with its warning, before the cell that becomes current. Text that
        # is no number reads as 0, which keeps the polynomial x^2 - 1.
        not_a_number = r"Не число: при расчёте читается как 0"
        walk.step("Enter a while after typing", ["Return"], text="x", pause=0.5,
                  expect=[r"^%s Коэфф\. x\. %s\.?$" % (w["notification"], not_a_number),
                          r"^Степень 2\.?$", r"^Коэфф\. 1\.?$"])
        # A marked cell says its warning when the cursor comes onto it.
        walk.step("Up onto a marked cell", ["Up"],
                  expect=[r"^Степень 1\.?$", r"^Коэфф\. x\b", not_a_number])
        # F2 reads out the text it opens; Home and End say where the cursor went.
        walk.step("F2", ["F2"], expect=[r"^%s Правка: x\.?$" % w["notification"]])
        walk.step("Home in the editor", ["Home"],
                  expect=[r"^%s Начало строки\.?$" % w["notification"]])
        walk.step("End in the editor", ["End"], expect=[r"^%s Конец строки\.?$" % w["notification"]])
        walk.step("Escape leaves the editor", ["Escape"])
        walk.step("Delete", ["Delete"], expect=[r"^%s Коэфф\. 0\.?$" % w["notification"]])
        walk.step("undo in a table", ["ctrl+z"],
                  expect=[r"^%s Отменено: обнуление\. Степень 1: Коэфф\. x\. %s\.?$"
                          % (w["notification"], not_a_number)])
        walk.step("redo in a table", ["ctrl+y"],
                  expect=[r"^%s Повторено: обнуление\. Степень 1: Коэфф\. 0\.?$"
                          % w["notification"]])
        walk.step("undo again", ["ctrl+z"], expect=[r"^%s Отменено: обнуление\." % w["notification"]])
        # The table's menu, by either key: told as it opens, each item with its
        # keys, those that do not apply now reached and told as unavailable;
        # Escape goes back to the cell.
        walk.step("Shift+F10 opens the menu", ["shift+F10"],
                  expect=[r"^%s Контекстное меню\.?$" % w["notification"]])
        walk.step("menu: undo", ["Down"], expect=[r"^Отменить Ctrl\+Z\.?$"])
        walk.step("menu: redo", ["Down"], expect=[r"^Повторить Ctrl\+Y\.?$"])
        walk.step("menu: copy", ["Down"], expect=[r"^Копировать Ctrl\+C\.?$"])
        walk.step("menu: paste unavailable", ["Down"],
                  expect=[r"^Вставить\b(?=.*Ctrl\+V)(?=.*\b%s\b)" % w["unavailable"]])
        walk.step("Escape closes the menu", ["Escape"],
                  expect=[r"^Степень 1\.?$", r"^Коэфф\. x\b"])
        walk.step("the Menu key opens the menu", ["Menu"],
                  expect=[r"^%s Контекстное меню\.?$" % w["notification"]])
        walk.step("Escape closes that menu", ["Escape"],
                  expect=[r"^%s Степень 1: Коэфф\. x\. %s\.?$" % (w["notification"], not_a_number)])
        walk.step("Down to the last row again", ["Down"], expect=[r"^Степень 2\.?$"])
        # The degree goes down while the table's cursor is on the row that
        # goes: the focus stays in the degree field, and Orca says so.
        walk.step("back to the degree field", ["shift+Tab"], expect=[r"^Степень 2 %s" % w["spin"]])
        walk.step("lower the degree under the cursor", ["Down"],
                  expect=[r"^1$", r"^%s Степень 1; коэффициент при степени 1 — 0\.?$"
                          % w["notification"]],
                  forbid=[w["cell"], r"^Коэфф", w["table"]])
        try:
            owners = focused(session)
            walk.transcript.append(("focus owner", ["%s %s" % o for o in owners]))
            if not owners or owners[-1] != ("spin button", "Степень") or any(
                    role == "table cell" for role, _ in owners):
                walk.fail("focus owner", "expected the degree field alone, found %r" % owners)
        except (RuntimeError, subprocess.TimeoutExpired, ValueError) as e:
            walk.fail("focus owner", "could not read it: %s" % e)
        # Undo in the degree field brings the degree back with its coefficients.
        walk.step("undo in the degree field", ["ctrl+z"],
                  expect=[r"^%s Отменено: смена степени\. Степень 2\.?$" % w["notification"]])
        walk.step("Tab back into table 1", ["Tab"], expect=[r"^Коэффициенты: Полином 1\b"])

        # Polynomial 2: x - 1.
        walk.step("Tab into a degree field", ["Tab"],
                  expect=[r"^Полином 2 %s" % w["panel"], r"^Степень 0 %s" % w["spin"]],
                  forbid=[r"^Полином 2 0 "])
        walk.step("degree up 2", ["Up"],
                  expect=[r"^%s Степень 1; коэффициент при степени 1 — 0\.?$" % w["notification"]])
        walk.step("Tab into table 2", ["Tab"],
                  expect=[r"^Коэффициенты: Полином 2\b", w["table"].replace(r"(\d+)", "2", 1)])
        walk.step("type in table 2", ["Return"], text="-1",
                  expect=[r"^%s Коэфф\. -1\.?$" % w["notification"], r"^Степень 1\.?$"])
        walk.step("type the last in table 2", ["Return"], text="1",
                  expect=[r"^%s Коэфф\. 1\. Это старший коэффициент, степень 1: ниже строк нет\.?$"
                          % w["notification"]])
        # A paste past the last row raises the degree and says so; its undo
        # says what it took back and where the cursor is.
        walk.step("copy table 2", ["Up", "shift+Down", "ctrl+c"], expect=[r"^Степень 1\.?$"])
        walk.step("paste past the last row", ["ctrl+v"],
                  expect=[r"^%s Вставлено строк: 2\. Степень 2\.?$" % w["notification"]])
        walk.step("undo the paste", ["ctrl+z"],
                  expect=[r"^%s Отменено: вставка\. Степень 1: Коэфф\. 1\.?$" % w["notification"]])

        # What the user cannot change says so.
        walk.step("Tab to the result's degree", ["Tab"],
                  expect=[r"^Наибольший общий делитель %s" % w["panel"],
                          r"^Степень 0 %s" % w["spin"], r"Только для чтения"])
        walk.step("Tab into the result table", ["Tab"],
                  expect=[r"^Коэффициенты: Наибольший общий делитель\b",
                          r"^%s Только для чтения\.?$" % w["notification"]])
        walk.step("Tab to the button", ["Tab"], expect=[r"^Рассчитать %s" % w["button"]])
        walk.step("Space on Рассчитать", ["space"],
                  expect=[r"^%s Наибольший общий делитель: степень 1, коэффициенты от степени 0: "
                          r"[-−]1; 1\. 1 ячейка прочитана как 0\.?$" % w["notification"]],
                  forbid=[w["panel"], w["table"], w["spin"]])
        # The focus stayed on the button: a second press tells the result again.
        walk.step("Space on Рассчитать again", ["space"],
                  expect=[r"^%s Наибольший общий делитель: степень 1" % w["notification"]])

        # Polynomial 2 becomes x - 1.0001: its common factor with x^2 - 1 is
        # lost to the exact divisor and to the tolerance 1e-10, and found
        # within 0.1.
        # Up a step of its own: sent as the table is entered, Orca may take the
        # row it comes to for the row it entered, and not name it.
        walk.step("back to table 2", ["shift+Tab"] * 3, expect=[r"^Коэффициенты: Полином 2\b"])
        walk.step("Up in table 2", ["Up"], expect=[r"^Степень 0\.?$", r"^Коэфф\. -1\.?$"])
        walk.step("move polynomial 2", ["Return"], text="-1.0001",
                  expect=[r"^%s Коэфф\. -1\.0001\.?$" % w["notification"], r"^Степень 1\.?$"])

        # The dialog of the numerical divisor: its title, each field by its
        # label and with its whole value (the line after the label's, as
        # Orca builds it; the selection's message before it reads the text
        # by other means), each table by name, and the result
        # as a notification once the dialog has been read; Escape brings the
        # window's button back. No notification in it reads the dialog again.
        dialog = r"^Численный НОД %s\b" % w["dialog"]
        walk.step("Tab to the dialog's button", ["Tab"] * 4,
                  expect=[r"^Численный НОД… %s" % w["button"]])
        said = walk.step("Space opens the dialog", ["space"],
                         expect=[dialog, r"^Точность:? ", r"^1e-10\.?$",
                                 r"^%s Численный НОД: степень 0, коэффициент 1\. "
                                 r"Обратная погрешность: 0\.?$" % w["notification"]])
        if len([line for line in said if re.search(dialog, line)]) != 1:
            walk.fail("Space opens the dialog", "expected the dialog read once", said)
        walk.step("Tab to the degree", ["Tab"],
                  expect=[r"^Степень:? ", r"^0 \w+\.?$"], forbid=[dialog])
        walk.step("Tab to the formula", ["Tab"], expect=[r"^Делитель:? "], forbid=[dialog])
        walk.step("Tab into the divisor", ["Tab"],
                  expect=[r"^Коэффициенты делителя Коэффициенты: Численный НОД\b",
                          w["table"].replace(r"(\d+)", "1", 1),
                          r"^%s Только для чтения\.?$" % w["notification"]], forbid=[dialog])
        walk.step("Tab into the roots", ["Tab"],
                  expect=[r"^Общие корни\b", w["table"].replace(r"(\d+)", "1", 1),
                          r"^%s Только для чтения\.?$" % w["notification"]], forbid=[dialog])
        walk.step("Tab into the steps", ["Tab"],
                  expect=[r"^Шаги точного алгоритма Евклида\b", w["table"].replace(r"(\d+)", "2", 1),
                          r"^%s Только для чтения\.?$" % w["notification"]], forbid=[dialog])
        walk.step("Tab to Close", ["Tab"], expect=[r"^Закрыть %s" % w["button"]], forbid=[dialog])
        walk.step("Tab round to the tolerance", ["Tab"],
                  expect=[r"^Точность:? ", r"^1e-10 \w+\.?$"], forbid=[dialog])
        # Typed, a tolerance is told once typing pauses: one result, without
        # the error of its first key, "0", and without the dialog.
        result = r"^%s Численный НОД: степень 1, коэффициенты [-−]1[.,]0000\d*; 1\. " \
                 r"Обратная погрешность: " % w["notification"]
        said = walk.step("type a tolerance", text="0.1", expect=[result],
                         forbid=[dialog, r"Вне пределов", r"делитель точен"])
        told = [line for line in said if re.search(r"^%s " % w["notification"], line)]
        if len(told) != 1:
            walk.fail("type a tolerance", "expected one result told, heard %r" % told, said)
        walk.step("select the tolerance", ["ctrl+a"], forbid=[dialog])
        not_read = r"Не число: показан результат для точности 0[.,]1"
        said = walk.step("type a bad tolerance", text="abc",
                         expect=[r"^%s %s\.?$" % (w["notification"], not_read)],
                         forbid=[dialog, r"Численный НОД:"])
        if len([line for line in said if re.search(not_read, line)]) != 1:
            walk.fail("type a bad tolerance", "expected the error told once", said)
        # The error is the field's description.
        walk.step("leave the tolerance", ["shift+Tab"], expect=[r"^Закрыть %s" % w["button"]])
        walk.step("back into the tolerance", ["Tab"],
                  expect=[r"^Точность:? ", r"^abc \w+\.?$", not_read])
        walk.step("Escape closes the dialog", ["Escape"],
                  expect=[r"^Численный НОД… %s" % w["button"]])

        # States, as the accessibility bus gives them.
        r = subprocess.run(["/usr/bin/python3",
                            os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                         "atspi_states.py"), "polygcd"],
                           env=session.env, capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            walk.fail("states", "could not read them: " + r.stderr.strip())
        else:
            found = json.loads(r.stdout)
            spins = [o for o in found if o["kind"] == "spin"]
            tables = [o for o in found if o["kind"] == "table"]
            walk.transcript.append(("states", [json.dumps(o, ensure_ascii=False) for o in found]))
            # The window's, then the dialog's three (closed, but made).
            if len(spins) != 3 or len(tables) != 6:
                walk.fail("states", "expected 3 spin buttons and 6 tables, found %r" % found)
            else:
                for spin, editable in zip(spins, (True, True, False)):
                    if spin["readOnly"] == editable:
                        walk.fail("states", "spin button %r read-only: %s" %
                                  (spin["name"], spin["readOnly"]))
                for table, editable in zip(tables, (True, True, False, False, False, False)):
                    if table["readOnly"] == editable:
                        walk.fail("states", "table %r read-only: %s" %
                                  (table["name"], table["readOnly"]))
                    for cell in table["cells"]:
                        if cell["editable"] != editable or cell["readOnly"] == editable:
                            walk.fail("states", "a cell %r of %r: %r" %
                                      (cell["name"], table["name"], cell))

        # An error: a number out of range in polynomial 1's last row.
        walk.step("back to table 1", ["shift+Tab"] * 6, expect=[r"^Коэффициенты: Полином 1\b"])
        walk.step("type a number out of range", ["Return"], text="1e999",
                  expect=[r"^%s Коэфф\. 1e999\. Число слишком велико: при расчёте будет "
                          r"ошибка\.?$" % w["notification"], r"^Степень 2\.?$"])
        walk.step("Tab to the button again", ["Tab"] * 5, expect=[r"^Рассчитать %s" % w["button"]])
        said = walk.step("an error", ["space"],
                         expect=[r"^%s\b" % w["alert"],
                                 r"^Число «1e999» в панели «Полином 1» при степени 1 "
                                 r"слишком велико: наибольшее по модулю допустимое число "
                                 r"— 1[.,]7976931348623157e\+308\.?$",
                                 r" %s\.?$" % w["button"]])
        title = [line for line in said if line.startswith(w["alert"])]
        if not title or not re.match(r"^%s %s\.?$" % (w["alert"], TITLE), title[0]):
            walk.fail("error box title", "expected «%s %s»" % (w["alert"], TITLE), said,
                      pending="error box title" in PENDING)
        button = [line for line in said if line.endswith(w["button"] + ".")]
        # Qt's Russian translation keeps the Latin "OK"; every other button
        # caption it has is Cyrillic.
        if not button or not re.match(r"^(OK|[А-Яа-яЁё&]+) ", button[-1]):
            walk.fail("error box button in Russian", "expected a Russian caption", said,
                      pending="error box button in Russian" in PENDING)
        # Closed, the box leaves the focus on the number it named.
        walk.step("close the error box", ["Return"],
                  expect=[r"^Степень 1\.?$", r"^Коэфф\. 1e999\b",
                          r"^%s Прежний результат оставлен без изменений\.?$" % w["notification"]])

        # A formula typed into its field: the field is heard by its label, and
        # once it closes the table tells what it read.
        walk.step("the formula field", ["ctrl+shift+v"],
                  expect=[r"^Ввести формулой — Полином 1\b", r"^Многочлен от x"])
        walk.step("select what the field holds", ["ctrl+a"])
        walk.step("the formula goes in", ["Return"], text="x^2-1",
                  expect=[r"^%s Формула: степень 2\.?$" % w["notification"]])

        # A file that does not read, opened through the file dialog: the alert
        # names the file and the line, and the tables keep what they held.
        bad = os.path.join(session.home, "tmp", "bad.txt")
        with open(bad, "w", encoding="utf-8") as f:
            f.write("Полином 1 = x\nПолином 2 = x?\n")
        walk.step("the open dialog", ["ctrl+o"], expect=[r"^Открыть %s" % w["dialog"]])
        walk.step("type the file's path", text=bad)
        # The file name's completer may have its list open, which takes the
        # first Return; Escape closes the list alone.
        if session.program_windows() > 2:
            walk.step("close the completer's list", ["Escape"])
        said = walk.step("a file that does not read", ["Return"],
                         expect=[r"^%s\b" % w["alert"],
                                 r"^Файл «%s» не открыт\. Строка 2\. " % re.escape(bad)])
        walk.step("close the file's error box", ["Return"],
                  expect=[r"^Коэффициенты: Полином 1\b|^Степень \d\.?$"])
        walk.step("the table is as it was", ["ctrl+Home"], expect=[r"^Коэфф\. -1\.?$"])

        # A formula on the clipboard: copied as one from table 1, pasted into
        # table 2, which tells what it read.
        walk.step("copy as a formula", ["ctrl+shift+c"],
                  expect=[r"^%s Скопировано формулой: x\^2 ?- ?1\.?$" % w["notification"]])
        walk.step("Tab into table 2 once more", ["Tab", "Tab"],
                  expect=[r"^Коэффициенты: Полином 2\b"])
        walk.step("paste a formula", ["ctrl+v"],
                  expect=[r"^%s Формула: степень 2\.?$" % w["notification"]])

        output = session.program_output()
        if "Fix my children" in output:
            walk.fail("program output", "Qt warned about the table's children:\n" + output[-2000:])
        return walk


# What a failed step prints of Orca's debug log: the first line of each of
# its entries (the events it dequeued, where its focus went, what it said),
# up to the last LOG_LINES of them.
LOG_ENTRY = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - |SPEECH OUTPUT|PROCESS OBJECT EVENT")
LOG_LINES = 600


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    lang = sys.argv[2] if len(sys.argv) > 2 else "C.UTF-8"
    start = time.time()
    try:
        walk = run(program, lang)
    except SetupError as e:
        print("FAILED: the screen reader could not run: %s" % e, file=sys.stderr)
        return 1
    for name, said in walk.transcript:
        print("%-32s %s" % (name, " | ".join(said)))
    for entry in walk.pending:
        print("PENDING " + entry)
    for entry in walk.failures:
        print("FAILED  " + entry)
    for name, lines in walk.logs:
        entries = [line for line in lines if LOG_ENTRY.search(line)]
        print("Orca's debug log during %r: %d of its %d lines (the last %d):" %
              (name, len(entries), len(lines), min(len(entries), LOG_LINES)))
        for line in entries[-LOG_LINES:]:
            print("    " + line)
    print("%d failed, %d pending, %.0f s (%s)" %
          (len(walk.failures), len(walk.pending), time.time() - start, lang))
    return 1 if walk.failures else 0


if __name__ == "__main__":
    sys.exit(main())
