#!/usr/bin/env python3
"""An output module of speech-dispatcher that writes down what it is given to
speak instead of speaking it: each message one line of the record, its SSML
taken off, its own line breaks made blanks.

usage (by speech-dispatcher, as the binary of AddModule):
    record_module.py CONFIG_FILE        (the config file's one line: the record's path)

speech-dispatcher talks to a module over its standard input and output, one
command a line; a message comes as lines up to a line holding a lone full stop
(a line of its own that begins with a full stop has it doubled). The module
says a message began and ended at once: nothing is played, so nothing is left
to stop, and speech-dispatcher goes on with the next message straight away.
"""

import html
import re
import sys

TAG = re.compile(r"<[^>]*>")
LINE_BREAKS = re.compile(r"\s*\n\s*")


def reply(*lines):
    for line in lines:
        sys.stdout.write(line + "\n")
    sys.stdout.flush()


def block():
    """The lines up to the lone full stop, with the doubled full stops undone."""
    lines = []
    for line in sys.stdin:
        line = line.rstrip("\n")
        if line == ".":
            break
        lines.append(line[1:] if line.startswith("..") else line)
    return lines


def plain(ssml):
    """The words of an SSML message, as a synthesizer would say them."""
    return LINE_BREAKS.sub(" ", html.unescape(TAG.sub("", ssml))).strip()


def main():
    with open(sys.argv[1], encoding="utf-8") as config:
        record = open(config.read().strip(), "a", encoding="utf-8")
    for command in sys.stdin:
        command = command.rstrip("\n")
        if command == "INIT":
            reply("299-the record " + record.name, "299 OK LOADED SUCCESSFULLY")
        elif command in ("SPEAK", "CHAR", "KEY", "SOUND_ICON"):
            reply("202 OK RECEIVING MESSAGE")
            words = plain("\n".join(block()))
            if command != "SOUND_ICON" and words:
                record.write(words + "\n")
                record.flush()
            reply("200 OK SPEAKING", "701 BEGIN", "702 END")
        elif command == "SET":
            reply("203 OK RECEIVING SETTINGS")
            block()
            reply("203 OK SETTINGS RECEIVED")
        elif command in ("AUDIO", "LOGLEVEL"):
            reply("207 OK RECEIVING %s SETTINGS" % command)
            block()
            reply("203 OK AUDIO INITIALIZED" if command == "AUDIO" else "203 OK LOGLEVEL SET")
        elif command.startswith("LIST VOICES"):
            reply("200-ru\tru\tnone", "200 OK VOICE LIST SENT")
        elif command in ("STOP", "PAUSE") or command.startswith("DEBUG"):
            pass  # every message has ended already; these get no reply
        elif command == "QUIT":
            break
        else:
            reply("300 ERR UNKNOWN COMMAND")
    record.close()


if __name__ == "__main__":
    main()
