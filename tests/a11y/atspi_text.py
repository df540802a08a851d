"""Prints, as JSON, what the accessibility bus tells of the text of every text
field and spin button of the program: its role, name, text and caret, the
attribute runs as Orca reads them (from offset 0, each run from the end of
the one before) and the line at the caret and at the end of the text."""

import sys

import pyatspi

from atspi_states import print_walk

ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
         pyatspi.ROLE_SPIN_BUTTON)


def runs(text, count):
    found = []
    offset = 0
    while offset < count:
        _, start, end = text.getAttributeRun(offset, False)
        found.append([start, end])
        # As Orca steps: a run that does not move on is passed by one.
        offset = max(end, offset + 1)
    return found


def line(text, offset):
    string, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
    return [string, start, end]


def walk(obj, found):
    if obj.getRole() in ROLES:
        try:
            text = obj.queryText()
        except NotImplementedError:
            text = None
        if text is not None:
            count = text.characterCount
            caret = text.caretOffset
            found.append(dict(role=obj.getRoleName(), name=obj.name,
                              text=text.getText(0, -1), caret=caret, runs=runs(text, count),
                              lineAtCaret=line(text, caret), lineAtEnd=line(text, count)))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, found)


if __name__ == "__main__":
    sys.exit(print_walk(walk))
