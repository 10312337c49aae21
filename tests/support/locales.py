"""The one set-up of a locale for the tests: a program's environment under a
locale, made with localedef into a private folder when the system lacks it."""

import atexit
import os
import shutil
import subprocess
import tempfile

_folder = None


def _installed(locale):
    """Whether the system's own locales hold locale (`locale -a` spells the
    character set in lower case without hyphens)."""
    def plain(name):
        if "." not in name:
            return name
        language, charset = name.split(".", 1)
        return language + "." + charset.lower().replace("-", "")
    try:
        listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    except OSError:
        return False
    return plain(locale) in {plain(name) for name in listed}


def locale_environment(locale, env=None):
    """A copy of env (os.environ when None) with LC_ALL and LANG set to locale
    and every other LC_ variable dropped; for a locale the system lacks,
    LOCPATH names a folder where localedef made it (removed at exit)."""
    global _folder
    result = {k: v for k, v in (os.environ if env is None else env).items()
              if not k.startswith("LC_")}
    result["LC_ALL"] = result["LANG"] = locale
    if locale in ("C", "POSIX") or _installed(locale):
        return result
    if _folder is None:
        _folder = tempfile.mkdtemp(prefix="labs-locales-")
        atexit.register(shutil.rmtree, _folder, True)
    path = os.path.join(_folder, locale)
    if not os.path.exists(os.path.join(path, "LC_CTYPE")):
        language, charset = locale.split(".", 1) if "." in locale else (locale, "UTF-8")
        # localedef warns (status 1) about characters a set lacks; the locale
        # is made all the same.
        subprocess.run(["localedef", "-i", language, "-f", charset, path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.exists(os.path.join(path, "LC_CTYPE")):
            raise RuntimeError("localedef could not make the locale " + locale)
    result["LOCPATH"] = _folder
    return result
