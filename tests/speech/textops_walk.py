"""The textops form walked as a blind user walks it with Orca, by keys alone;
the same walk for the Qt window and the web page.

The form opens with the focus in «Ввод»; a text is typed, Tab leads to each
operation button and Space presses it: the new content of «Результат» must be
heard without a move back to the field. Each "Очистить" is told apart by its
field's name and says what it left. A bad number opens the error box, whose
message is heard; Tab and Shift+Tab stay in the box (Orca, asked where the
focus is, names its OK); Escape closes it and the focus is back on the button.
"""

import screen_reader as sr
from screen_reader import count, heard

TEXT = "мама мыла раму мама."
BAD = "12 99999999999"
MESSAGE = "'99999999999' is not a valid integer value."


def walk(desk, opening, box_closed):
    """The walk from the form's opening (a step that shows it to Orca), to the
    error box closed; box_closed(), when given, tells whether the box is gone."""
    opening()
    # Asked where the focus is, Orca says it whatever it said while the
    # form opened (on the page, that depends on when the load ended).
    said = desk.where_am_i(heard("Ввод"))
    desk.expect("the form opens with the focus in «Ввод»", heard("Ввод")(said))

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
    # Forward to the last button: on the page, Shift+Tab from «Ввод» leaves
    # the form for the page's links.
    for name in ("Очистить", "Результат", "Очистить", "Удалить гласные",
                 "Удалить повторяющиеся слова"):
        desk.press("Tab", until=heard(name))
    said = desk.press("Tab", until=heard("Сформировать массив из чисел"))
    desk.expect("Tab leads on to «Сформировать массив из чисел»",
                heard("Сформировать массив из чисел")(said))
    said = desk.press("space", until=heard(MESSAGE))
    desk.expect("the error box's message is heard when it opens: «%s»" % MESSAGE,
                heard(MESSAGE)(said))
    desk.expect("the box's OK button is heard", heard("OK")(said))
    # The box has one button: Tab keeps the focus on it, and Orca, asked
    # where the focus is, names it.
    for key in ("Tab", "shift+Tab"):
        desk.press(key)
        said = desk.where_am_i(heard("OK"))
        desk.expect("after %s the focus is still on the box's OK" % sr.KEY_NAMES[key],
                    heard("OK")(said))
    said = desk.press("Escape", until=heard("Сформировать массив из чисел"))
    desk.expect("Escape closes the box and the focus is back on «Сформировать массив из чисел»",
                heard("Сформировать массив из чисел")(said)
                and (box_closed is None or box_closed()))
