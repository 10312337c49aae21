#!/usr/bin/env python3
"""A console page (maxfind) as a blind user meets it with Orca in Chromium:
keys alone.

usage: walk_console_page.py SITE_DIR ARTEFACT_DIR

SITE_DIR is the built site (build/web/site), served on 127.0.0.1. The page
opens with the focus in the program's input; the banner is heard once, then
the prompt, and the status line says that the program waits for input. Each
answer typed is heard once, first after Enter, before what the program prints
after it; then the results and the end; Tab on to the Copy button, whose
note is heard. What Orca said at each step is left
in ARTEFACT_DIR/transcript.md.
"""

import re

import screen_reader as sr
from screen_reader import count, heard

PROGRAM = "maxfind"
BANNER = "Работу выполнил студент группы ТП-3-12 Сеглов Р.Д."
COUNT_PROMPT = "Введите количество элементов n="
ELEMENTS_PROMPT = "Введите 4 элементов массива"
RESULTS = ("Исходный массив:", "5 9 9 2", "Максимальный элемент массива =9",
           "Индекс максимального элемента =3")
ENDED = "Программа %s завершилась с кодом 0." % PROGRAM
# The status line's words for a program that waits for a line.
WAITING = re.compile(r"жд[её]т|ожида")
RESTART = "Запустить снова"
COPY = "Копировать весь вывод"
# The note after a copy, whether the browser let the page copy or not.
COPY_NOTE = re.compile(r"скопирован в буфер обмена|не дал скопировать")
# Orca's echo of the Enter key.
ENTER_ECHO = ("return", "enter", "ввод")


def copy_noted(said):
    return any(COPY_NOTE.search(line) for line in said)


def waiting(said):
    return any(WAITING.search(line) for line in said)


def answered(desk, answer, prompt, after):
    """Types answer and Enter; checks that the answer is what Orca says
    first after Enter, once, and before `after` (what the program prints
    next). Returns what Orca said after Enter."""
    desk.type(answer)
    said = desk.press("Return", until=heard(after))
    spoken = [line for line in said if line.lower() not in ENTER_ECHO]
    # The answer alone, or its prompt's line read again with it.
    own = [line for line in spoken if line in (answer, prompt + answer)]
    desk.expect("the answer «%s» is heard first after Enter" % answer,
                bool(spoken) and spoken[0] in own)
    desk.expect("the answer «%s» is heard once" % answer, len(own) == 1)
    desk.expect("«%s» is heard after the answer" % after,
                bool(own) and heard(own[0], after)(said))
    return said


def walk(desk, window):
    said = desk.focus(window, until=heard(COUNT_PROMPT))
    desk.expect("the banner is heard, then the prompt", heard(BANNER, COUNT_PROMPT)(said))
    if not waiting(said):  # the status line may come a moment after the prompt
        said += desk.step("(без клавиши)", lambda: None, until=waiting)
    desk.expect("the status line says that the program waits for input", waiting(said))
    input_name = "Ввод для программы %s" % PROGRAM
    said = desk.where_am_i(heard(input_name))
    desk.expect("the page opens with the focus in the program's input", heard(input_name)(said))

    answered(desk, "4", COUNT_PROMPT, ELEMENTS_PROMPT)
    # A leading zero tells the answer from the array the program prints back.
    said = answered(desk, "05 9 9 2", "", RESULTS[-1])
    desk.expect("the results are heard in order", heard(*RESULTS)(said))
    said = desk.press("Return", until=heard(ENDED))
    desk.expect("the end is heard: «%s»" % ENDED, heard(ENDED)(said))
    desk.expect("the banner was heard once in the whole walk",
                count(desk.speech.all(), BANNER) == 1)

    # The run copied: the note says whether it was.
    desk.press("Tab", until=heard(RESTART))
    said = desk.press("Tab", until=heard(COPY))
    desk.expect("Tab goes on to «%s»" % COPY, heard(COPY)(said))
    said = desk.press("space", until=copy_noted)
    desk.expect("the copy's note is heard", copy_noted(said))


def walk_site(desk, site):
    walk(desk, sr.open_chromium(desk, sr.serve_site(desk, site)
                                + "console.html?program=" + PROGRAM))


if __name__ == "__main__":
    sr.run_walk(__doc__, walk_site)
