"""The one set-up of a locale for a program the tests start: the environment
that runs it under one locale alone, with the locale made by localedef where
the system lacks it (a Debian system may hold only C.UTF-8)."""

import atexit
import functools
import os
import shutil
import subprocess
import tempfile

_own_folder = None


def locale_environment(locale, env=None, folder=None):
    """A copy of env (os.environ when None) under locale alone: LC_ALL and
    LANG set to it, every other LC_ variable gone, and for a locale the system
    lacks, LOCPATH naming the folder it was made in. That folder is folder
    when given (kept: a wine prefix's services go on reading it), otherwise
    one of this process's own, removed at its exit."""
    env = {name: value for name, value in (os.environ if env is None else env).items()
           if not name.startswith("LC_") and name not in ("LANG", "LOCPATH")}
    env["LC_ALL"] = env["LANG"] = locale
    if not installed(locale):
        env["LOCPATH"] = made(locale, folder or own_folder())
    return env


def own_folder():
    global _own_folder
    if _own_folder is None:
        _own_folder = tempfile.mkdtemp(prefix="labs-locales-")
        atexit.register(shutil.rmtree, _own_folder, True)
    return _own_folder


def normal(locale):
    """A locale's name as glibc compares them: the character set's name in
    lower case without its punctuation ("ru_RU.UTF-8" is "ru_RU.utf8")."""
    name, _, charset = locale.partition(".")
    charset = "".join(c for c in charset.lower() if c.isalnum())
    return name + "." + charset if charset else name


@functools.cache
def system_locales():
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=False)
    return {normal(name) for name in listed.stdout.split()} | {"C", "POSIX"}


def installed(locale):
    # glibc holds C.UTF-8 itself: no need to ask for the list.
    return normal(locale) in ("C", "POSIX", "C.utf8") or normal(locale) in system_locales()


def made(locale, folder):
    """folder, holding locale. Made beside its place and then moved there,
    so that tests that run side by side never read a half-made locale."""
    path = os.path.join(folder, locale)
    if os.path.exists(os.path.join(path, "LC_CTYPE")):
        return folder
    os.makedirs(folder, exist_ok=True)
    name, _, charset = locale.partition(".")
    with tempfile.TemporaryDirectory(dir=folder, prefix=".making-") as scratch:
        # localedef warns (status 1) about characters a set lacks; the locale
        # is made all the same.
        subprocess.run(["localedef", "-i", name, "-f", charset or "UTF-8",
                        os.path.join(scratch, locale)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if not os.path.exists(os.path.join(scratch, locale, "LC_CTYPE")):
            raise RuntimeError(f"localedef could not make the locale {locale}")
        try:
            os.rename(os.path.join(scratch, locale), path)
        except OSError:
            if not os.path.exists(os.path.join(path, "LC_CTYPE")):
                raise  # not a test beside this one that made it first
    return folder
