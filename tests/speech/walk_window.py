#!/usr/bin/env python3
"""The textops window as a blind user meets it with Orca: keys alone.

usage: walk_window.py TEXTOPS_PROGRAM ARTEFACT_DIR

The window opens with the focus in «Ввод»; a text is typed, Tab leads to
each operation button and Space presses it: the new content of «Результат»
must be heard without a move back to the field. Each "Очистить" is told
apart by its field's name and says what it left. A bad number opens the
error box, whose message is heard; Tab and Shift+Tab stay in the box; Escape
closes it and the focus is back on the button. What Orca said at each step is
left in ARTEFACT_DIR/transcript.md.
"""

import os
import sys

import screen_reader as sr
from screen_reader import count, heard

CAPTION = "Лабораторная 8"
TEXT = "мама мыла раму мама."
BAD = "12 99999999999"
MESSAGE = "'99999999999' is not a valid integer value."


def walk(desk, program):
    app = desk.start("textops", [program])
    window = sr.wait_for("the window '%s'" % CAPTION,
                         lambda: app.poll() is None and desk.windows("^%s$" % CAPTION),
                         sr.START_PATIENCE)
    said = desk.focus(window[0], until=heard("Ввод"))
    desk.expect("the window opens with the focus in «Ввод»", heard(CAPTION, "Ввод")(said))

    desk.type(TEXT)
    said = desk.press("Tab", until=heard("Очистить"))
    desk.expect("the first «Очистить» is described as «поле «Ввод»»",
                heard("Очистить", "поле «Ввод»")(said))
    said = desk.press("Tab", until=heard("Результат"))
    desk.expect("Tab leads to «Результат»", heard("Результат")(said))
    said = desk.press("Tab", until=heard("Очистить"))
    desk.expect("the second «Очистить» is described as «поле «Результат»»",
                heard("Очистить", "поле «Результат»")(said))
    said = desk.press("Tab", until=heard("Удалить гласные"))
    desk.expect("Tab leads to «Удалить гласные»", heard("Удалить гласные")(said))

    said = desk.press("space", until=heard("Результат: мм мл рм мм."))
    desk.expect("«Удалить гласные» is followed by «Результат: мм мл рм мм.»",
                heard("Результат: мм мл рм мм.")(said))
    said = desk.press("Tab", until=heard("Удалить повторяющиеся слова"))
    desk.expect("Tab leads to «Удалить повторяющиеся слова»",
                heard("Удалить повторяющиеся слова")(said))
    said = desk.press("space", until=heard("Результат: мама мыла раму"))
    desk.expect("«Удалить повторяющиеся слова» is followed by «Результат: мама мыла раму»",
                heard("Результат: мама мыла раму")(said) and count(said, "Результат:") == 1)

    desk.press("shift+Tab", until=heard("Удалить гласные"))
    said = desk.press("shift+Tab", until=heard("Очистить"))
    desk.expect("Shift+Tab leads back to the second «Очистить», «поле «Результат»»",
                heard("Очистить", "поле «Результат»")(said))
    said = desk.press("space", until=heard("Результат: пусто"))
    desk.expect("the second «Очистить» is followed by «Результат: пусто»",
                heard("Результат: пусто")(said))

    desk.press("shift+Tab", until=heard("Результат"))
    said = desk.press("shift+Tab", until=heard("Очистить"))
    desk.expect("Shift+Tab leads back to the first «Очистить», «поле «Ввод»»",
                heard("Очистить", "поле «Ввод»")(said))
    said = desk.press("space", until=heard("Ввод: пусто"))
    desk.expect("the first «Очистить» is followed by «Ввод: пусто»", heard("Ввод: пусто")(said))

    desk.press("shift+Tab", until=heard("Ввод"))
    desk.type(BAD)
    said = desk.press("shift+Tab", until=heard("Сформировать массив из чисел"))
    desk.expect("Shift+Tab from «Ввод» leads round to «Сформировать массив из чисел»",
                heard("Сформировать массив из чисел")(said))
    said = desk.press("space", until=heard(MESSAGE))
    desk.expect("the error box's message is heard when it opens: «%s»" % MESSAGE,
                heard(MESSAGE)(said))
    desk.expect("the box's OK button is heard", heard("OK")(said))
    # The box has one button: Tab keeps the focus on it, and Orca, asked
    # where the focus is, names it.
    for key in ("Tab", "shift+Tab"):
        desk.press(key)
        said = desk.press(sr.WHERE_AM_I, until=heard("OK"))
        desk.expect("after %s the focus is still on the box's OK" % sr.KEY_NAMES[key],
                    heard("OK")(said))
    said = desk.press("Escape", until=heard("Сформировать массив из чисел"))
    desk.expect("Escape closes the box and the focus is back on «Сформировать массив из чисел»",
                heard("Сформировать массив из чисел")(said) and not desk.windows("^Textops$"))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sr.in_private_namespace()
    program, artefacts = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with sr.desktop(artefacts) as desk:
        walk(desk, program)
    sys.exit(desk.verdict())


if __name__ == "__main__":
    main()
