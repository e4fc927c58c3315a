#!/usr/bin/env python3
"""kesto-cli as users and scripts run it, through the built program: each
option, each failure, sample over existing data, the import's refusals and
the csv round trip (dump of import of dump is dump).

    cli_process_test.py --cli PATH --work DIR --version V [--emulator RUNNER] [--windows]

--windows: kesto-cli.exe under the runner; the cases marked for it, with
the system's own wording of errors matched loosely.
"""
import argparse
import csv
import errno
import io
import json
import os
import random
import re
import resource
import shlex
import shutil
import signal
import subprocess
import sys

UTF8_ENV = {"LC_ALL": "C.UTF-8"}
FAILURES = []


def check(condition, label, detail=""):
    if not condition:
        FAILURES.append(f"{label}: {detail}")
        print(f"FAIL {label}: {detail}", file=sys.stderr)


class Cli:
    def __init__(self, exe, emulator, work, windows):
        self.exe, self.emulator, self.work, self.windows = exe, emulator, work, windows

    def env(self, extra):
        env = {k: v for k, v in os.environ.items() if not (k.startswith("LC_") or k in ("LANG", "LANGUAGE"))}
        env.update(UTF8_ENV if extra is None else extra)
        return env

    def run(self, args, env=None, stdout=subprocess.PIPE, preexec=None):
        """Exit code, stdout and stderr (bytes) of one run in the work folder."""
        args = [a if isinstance(a, bytes) else str(a) for a in args]
        result = subprocess.run(self.emulator + [self.exe] + args, cwd=self.work, env=self.env(env),
                                stdout=stdout, stderr=subprocess.PIPE, preexec_fn=preexec)
        return result.returncode, result.stdout or b"", result.stderr

    def path(self, *parts):
        return os.path.join(self.work, *parts)


def matches(expected, actual):
    """expected: None (anything), bytes/str (exactly) or a compiled pattern (searched)."""
    if expected is None:
        return True
    if isinstance(expected, re.Pattern):
        return expected.search(actual.decode("utf-8", "replace")) is not None
    if isinstance(expected, str):
        expected = expected.encode("utf-8")
    return actual == expected


def shown(data):
    return repr(data.decode("utf-8", "backslashreplace"))


def run_table(cli, label, cases):
    """cases: (name, args, exit code, stdout, stderr[, env]); stdout and stderr as matches() takes them."""
    for case in cases:
        name, args, code, out, err = case[:5]
        env = case[5] if len(case) > 5 else None
        got_code, got_out, got_err = cli.run(args, env)
        where = f"{label} / {name}"
        # Every failure says all three, so that one seen once can be told apart.
        seen = f"exit {got_code} (expected {code}); stdout {shown(got_out[:300])}; stderr {shown(got_err)}"
        check(got_code == code, where, seen)
        check(matches(out, got_out), where, seen)
        check(matches(err, got_err), where, seen)


def listing(folder):
    return sorted(os.listdir(folder))


def contents(folder):
    found = {}
    for name in listing(folder):
        with open(os.path.join(folder, name), "rb") as f:
            found[name] = f.read()
    return found


def options(cli, version):
    code, full, _ = cli.run(["search", "--data", "sample", "--name", "ов"])
    lines = full.decode().splitlines(keepends=True)
    hits = len(lines)
    check(code == 0 and hits > 100, "options", f"a name part with many hits: {hits}")
    ignore_case = cli.run(["search", "--data", "sample", "--ignore-case", "--name", "ОВ"])[1]
    csv_part = cli.run(["search", "--data", "sample", "--format", "csv", "--name", "ов"])[1]
    cp1251 = full.decode().encode("cp1251")
    help_text = cli.run(["--help"])[1]
    search_help = cli.run(["search", "--help"])[1]
    version_line = f"kesto-cli {version}\n"
    cases = [
        ("--version", ["--version"], 0, version_line, b""),
        ("-V", ["-V"], 0, version_line, b""),
        ("-V after a command", ["dump", "-V"], 0, version_line, b""),
        ("-h is --help", ["-h"], 0, help_text, b""),
        ("search -h", ["search", "-h"], 0, search_help, b""),
        ("--count", ["search", "--data", "sample", "--count", "--name", "ов"], 0, f"{hits}\n", b""),
        ("-c", ["search", "--data", "sample", "-c", "--name", "ов"], 0, f"{hits}\n", b""),
        ("-c without hits", ["search", "--data", "sample", "-c", "--name", "Щщщ"], 1, "0\n", b""),
        ("--limit", ["search", "--data", "sample", "--limit", "5", "--name", "ов"], 0, "".join(lines[:5]), b""),
        ("-m", ["search", "--data", "sample", "-m", "1", "--name", "ов"], 0, lines[0], b""),
        ("-m0", ["search", "--data", "sample", "-m0", "--name", "ов"], 1, b"", b""),
        ("-m with -c", ["search", "--data", "sample", "-m", "7", "-c", "--name", "ов"], 0, "7\n", b""),
        ("-i", ["search", "--data", "sample", "-i", "--name", "ОВ"], 0, ignore_case, b""),
        ("-- at the end", ["search", "--data", "sample", "--name", "ов", "--"], 0, full, b""),
        ("-- ends the options", ["search", "--data", "sample", "--", "--name", "ов"], 2, b"",
         re.compile(r"^kesto-cli search: лишний аргумент «--name»")),
        ("CSV", ["search", "--data", "sample", "--format", "CSV", "--name", "ов"], 0, csv_part, b""),
        ("Csv=", ["search", "--data", "sample", "--format=Csv", "--name", "ов"], 0, csv_part, b""),
        ("TSV", ["search", "--data", "sample", "--format", "TSV", "--name", "ов"], 0, full, b""),
        ("JSON", ["search", "--data", "sample", "--format", "JSON", "-m", "1", "--name", "ов"], 0,
         re.compile(r'^\[\n\{"index":'), b""),
        ("UTF-8", ["search", "--data", "sample", "--encoding", "UTF-8", "--name", "ов"], 0, full, b""),
        ("utf8", ["search", "--data", "sample", "--encoding", "utf8", "--name", "ов"], 0, full, b""),
        ("CP1251", ["search", "--data", "sample", "--encoding", "CP1251", "--name", "ов"], 0, cp1251, b""),
        ("Windows-1251", ["search", "--data", "sample", "--encoding", "Windows-1251", "--name", "ов"], 0, cp1251,
         b""),
        ("misspelt option", ["search", "--nmae", "ов"], 2, b"",
         "kesto-cli search: неизвестный параметр «--nmae»; может быть, --name? (kesto-cli search --help)\n"),
        ("misspelt long option", ["search", "--ignroe-cse"], 2, b"", re.compile(r"может быть, --ignore-case\?")),
        ("misspelt command", ["dupm"], 2, b"",
         "kesto-cli: неизвестная команда «dupm»; может быть, dump? (kesto-cli --help)\n"),
        ("nothing close", ["search", "--zzzzzz"], 2, b"",
         "kesto-cli search: неизвестный параметр «--zzzzzz» (kesto-cli search --help)\n"),
        ("vcard", ["search", "--data", "sample", "--format", "vcard", "-m", "1", "--name", "ов"], 0,
         re.compile(r"^BEGIN:VCARD\r\nVERSION:4\.0\r\n(KIND:org\r\n)?FN:[^\r]*ов[^\r]*\r\n(.*\r\n)*END:VCARD\r\n$"), b""),
        ("--help takes no value", ["search", "--help=x"], 2, b"",
         "kesto-cli search: --help не принимает значения (kesto-cli search --help)\n"),
        ("-m=2", ["search", "-m=2"], 2, b"", "kesto-cli search: значение -m пишется без «=»: -m 2 или -m2 (или "
                                            "--limit=2) (kesto-cli search --help)\n"),
        ("-ic", ["search", "--data", "sample", "-ic", "--name", "ОВ"], 0, f"{len(ignore_case.splitlines())}\n", b""),
        ("-icm5", ["search", "--data", "sample", "-icm5", "--name", "ОВ"], 0, "5\n", b""),
        ("an option of two commands", ["search", "--force"], 2, b"",
         "kesto-cli search: неизвестный параметр «--force»: он для kesto-cli sample и import "
         "(kesto-cli search --help)\n"),
    ]
    run_table(cli, "options", cases)

    if cli.windows:
        return
    # Arguments in the locale's encoding, output and messages too unless --encoding names the output's.
    name_cp1251 = "ов".encode("cp1251")
    locale_cases = [
        ("CP1251 locale", ["search", "--data", "sample", "--name", name_cp1251, "--encoding", "cp1251"], 0, cp1251,
         b"", {"LC_ALL": "ru_RU.CP1251"}),
        ("CP1251 locale, its output by default", ["search", "--data", "sample", "--name", name_cp1251], 0, cp1251,
         b"", {"LANG": "ru_RU.cp1251"}),
        ("CP1251 locale, UTF-8 output asked for", ["search", "--data", "sample", "--name", name_cp1251, "--encoding",
                                                   "utf-8"], 0, full, b"", {"LANG": "ru_RU.cp1251"}),
        ("UTF-8 terminal, cp1251 output", ["search", "--data", "sample", "--name", "ов", "--encoding", "cp1251"], 0,
         cp1251, b"", {"LANG": "ru_RU.UTF-8"}),
        ("C locale", ["search", "--data", "sample", "--name", "ов"], 0, full, b"", {"LC_ALL": "C"}),
        ("no locale", ["search", "--data", "sample", "--name", "ов"], 0, full, b"", {}),
        ("LC_CTYPE before LANG", ["search", "--data", "sample", "--name", name_cp1251], 0, cp1251, b"",
         {"LC_CTYPE": "ru_RU.CP1251", "LANG": "ru_RU.UTF-8"}),
        ("LC_ALL before LC_CTYPE", ["search", "--data", "sample", "--name", "ов"], 0, full, b"",
         {"LC_ALL": "ru_RU.UTF-8", "LC_CTYPE": "ru_RU.CP1251"}),
        ("UTF-8 bytes in a CP1251 locale are its letters", ["search", "--data", "sample", "-c", "--name", "ов"], 1,
         "0\n", b"", {"LC_ALL": "ru_RU.CP1251"}),
        ("KOI8-R arguments", ["search", "--data", "sample", "--name", "ов".encode("koi8_r"), "--encoding", "utf-8"],
         0, full, b"", {"LC_ALL": "ru_RU.KOI8-R"}),
        ("a codeset iconv does not know", ["search", "--data", "sample"], 2, b"",
         "kesto-cli: кодировка терминала «NOSUCH» незнакома; задайте локаль с UTF-8 или CP1251, например "
         "LC_ALL=C.UTF-8\n", {"LC_ALL": "ru_RU.NOSUCH"}),
    ]
    run_table(cli, "locale", locale_cases)

    # Each stream of each command in each kind of terminal: the UTF-8 terminal's text in the terminal's codeset.
    def in_codeset(utf8, codeset):
        if codeset == "UTF-8":
            return utf8
        converted = subprocess.run(["iconv", "-f", "UTF-8", "-t", codeset + "//TRANSLIT"], input=utf8,
                                   stdout=subprocess.PIPE, check=True)
        return converted.stdout

    runs = [
        ("rows", ["search", "--data", "sample", "--name", "ов"]),
        ("csv rows", ["search", "--data", "sample", "--format", "csv", "-m", "20", "--street", "Ленина"]),
        ("tool help", ["--help"]),
        ("search help", ["search", "--help"]),
        ("check report", ["check", "--data", "sample"]),
        ("streets", ["dump", "--data", "sample", "--streets"]),
        ("a message", ["search", "--data", "nowhere"]),
        ("a refusal", ["search", "--nmae", "x"]),
    ]
    for label, args in runs:
        code, out, err = cli.run(args)
        for codeset in ("CP1251", "KOI8-R", "ISO-8859-5"):
            given = [a.encode(codeset.lower().replace("-", "_") if codeset != "ISO-8859-5" else "iso8859_5")
                     for a in args]
            got = cli.run(given, {"LC_ALL": f"ru_RU.{codeset}"})
            where = f"locale × command × stream / {label} / {codeset}"
            check(got[0] == code, where, f"exit {got[0]}, expected {code}")
            check(got[1] == in_codeset(out, codeset), where, f"stdout {got[1][:200]!r}")
            check(got[2] == in_codeset(err, codeset), where, f"stderr {got[2][:200]!r}")
    # json through a converted terminal is ASCII, its letters escaped, so nothing is lost to the codeset.
    json_utf8 = cli.run(["search", "--data", "sample", "--format", "json", "--name", "ов"])[1]
    json_koi8 = cli.run(["search", "--data", "sample", "--format", "json", "--name", "ов".encode("koi8_r")],
                        {"LC_ALL": "ru_RU.KOI8-R"})[1]
    check(json_koi8.isascii() and json.loads(json_koi8) == json.loads(json_utf8), "locale / json in KOI8-R",
          repr(json_koi8[:200]))


def failures(cli):
    os.makedirs(cli.path("streetless"), exist_ok=True)
    shutil.copy(cli.path("sample", "test.TTT"), cli.path("streetless", "test.TTT"))
    os.makedirs(cli.path("folderAsFile", "test.TTT"), exist_ok=True)
    hint = "kesto-cli: каталог с test.TTT и UUUU.str задаётся так: --data КАТАЛОГ или KESTO_DATA=КАТАЛОГ\n"

    # The hint of how to name the folder only when it was not named.
    def not_opened(file, path, reason, after=""):
        if cli.windows:
            anywhere = path.replace("/", ".")
            return re.compile(rf"^ERROR: проблемы с файлом {re.escape(file)}\nkesto-cli: .*{anywhere}: .+\n"
                              rf"{re.escape(after)}$")
        return f"ERROR: проблемы с файлом {file}\nkesto-cli: {cli.path(*path.split('/'))}: {reason}\n" + after

    cases = [
        ("missing folder", ["search", "--data", "nowhere"], 2, b"",
         not_opened("test.TTT", "nowhere/test.TTT", os.strerror(errno.ENOENT))),
        ("missing UUUU.str", ["dump", "--data", "streetless"], 2, b"",
         not_opened("UUUU.str", "streetless/UUUU.str", os.strerror(errno.ENOENT))),
        ("check, missing folder", ["check", "--data", "nowhere"], 2, b"",
         not_opened("test.TTT", "nowhere/test.TTT", os.strerror(errno.ENOENT))),
        ("test.TTT is a folder", ["search", "--data", "folderAsFile"], 2, b"",
         not_opened("test.TTT", "folderAsFile/test.TTT", os.strerror(errno.EISDIR))),
        ("no data in the current folder", ["search"], 2, b"",
         not_opened("test.TTT", "test.TTT", os.strerror(errno.ENOENT), hint)),
        ("KESTO_DATA names the folder", ["search", "-c", "--street", "Ленина"], 0,
         re.compile(r"^[1-9][0-9]*\n$"), b"", {"LC_ALL": "C.UTF-8", "KESTO_DATA": "sample"}),
        ("a KESTO_DATA without data", ["dump"], 2, b"",
         not_opened("test.TTT", "nowhere/test.TTT", os.strerror(errno.ENOENT),
                    "kesto-cli: каталог взят из KESTO_DATA\n"), {"LC_ALL": "C.UTF-8", "KESTO_DATA": "nowhere"}),
        ("--data before KESTO_DATA", ["check", "--data", "nowhere"], 2, b"",
         not_opened("test.TTT", "nowhere/test.TTT", os.strerror(errno.ENOENT)),
         {"LC_ALL": "C.UTF-8", "KESTO_DATA": "sample"}),
    ]
    run_table(cli, "failures", cases)

    if cli.windows:  # FormatMessage in the user's language: Wine takes it from the locale
        run_table(cli, "system reasons", [("no such file", ["search", "--data", "nowhere"], 2, b"",
                                           re.compile(r"test\.TTT: [А-Яа-яЁё][А-Яа-яЁё ,-]+\n"),
                                           {"LC_ALL": "ru_RU.UTF-8"})])
    else:
        system_reasons_in_russian(cli)
    reason = ".+" if cli.windows else re.escape(os.strerror(errno.ENOSPC))
    for args in (["dump", "--data", "sample"], ["search", "--data", "sample", "-c"], ["--version"]):
        with open("/dev/full", "wb") as full:
            code, _, err = cli.run(args, stdout=full)
        check(code == 2, f"write to /dev/full / {args[0]}", f"exit {code}")
        check(re.fullmatch(rf"kesto-cli: ошибка записи: {reason}\n", err.decode()), f"write to /dev/full / {args[0]}",
              repr(err))
    # A reader that goes away ends the run quietly with the command's own
    # status: through a shell's pipe, with SIGPIPE left as it is and ignored.
    for reader in ("head -1", "head -c 100"):
        for args in (["search", "--data", "sample", "--name", "ов"], ["dump", "--data", "sample"]):
            for sigpipe in ("default", "ignored"):
                line = " ".join(shlex.quote(a) for a in cli.emulator + [cli.exe] + args)
                trap = "trap '' PIPE; " if sigpipe == "ignored" else ""
                result = subprocess.run(["bash", "-c", f"set -o pipefail; {trap}{line} | {reader} >/dev/null"],
                                        cwd=cli.work, env=cli.env(None), stderr=subprocess.PIPE)
                check(result.returncode == 0 and result.stderr == b"", f"a broken pipe / {args[0]} | {reader} / "
                      f"SIGPIPE {sigpipe}", f"exit {result.returncode}, {shown(result.stderr)}")
    if cli.windows:
        return
    code, _, err = cli.run(["--version"], preexec=lambda: os.close(1))
    check(code == 2 and err.decode() == f"kesto-cli: ошибка записи: {os.strerror(errno.EBADF)}\n",
          "a closed output", f"exit {code}, {err!r}")


def window_weights(text):
    """The window's alphabetical order: letter case ignored, ё right after е."""
    return [0x435 * 2 + 1 if c == "ё" else ord(c) * 2 for c in text.lower()]


def phone_key(phone):
    digits = "".join(c for c in phone if c.isdigit()).lstrip("0")
    return (len(digits), digits)


def new_options(cli):
    """--sort, --fields, --no-header, --records -, the street suggestion, through the real program."""
    code, out, _ = cli.run(["search", "--data", "sample", "--street", "Ленина"])
    rows = [line.split("\t") for line in out.decode().splitlines()]
    for key, column, order in (("name", 1, window_weights), ("phone", 2, phone_key), ("address", 3, window_weights)):
        code, sorted_out, err = cli.run(["search", "--data", "sample", "--street", "Ленина", "--sort", key])
        got = [line.split("\t") for line in sorted_out.decode().splitlines()]
        expected = sorted(rows, key=lambda r: (order(r[column]), int(r[0])))
        check(code == 0 and got == expected, f"--sort {key}", f"exit {code}, {err!r}, first {got[:2]}")
        code, first, _ = cli.run(["search", "--data", "sample", "--street", "Ленина", "--sort", key, "-m", "3"])
        check(first.decode().splitlines() == ["\t".join(r) for r in expected[:3]], f"--sort {key} -m 3",
              repr(first[:200]))
    dumped = cli.run(["dump", "--data", "sample", "--sort", "phone", "--fields", "phone"])[1].decode().splitlines()
    check(dumped == sorted(dumped, key=phone_key) and len(dumped) == 27135, "dump --sort phone --fields phone",
          repr(dumped[:3]))
    csv_rows = "".join(f"{r[1]},{r[2]}\r\n" if "," not in r[1] and '"' not in r[1] else "" for r in rows)
    code, chosen, _ = cli.run(["search", "--data", "sample", "--street", "Ленина", "--format", "csv", "--no-header",
                               "--fields", "name,phone"])
    check(code == 0 and chosen.decode().replace("\r\n", "\n").count("\n") == len(rows) and
          all(line in chosen.decode() for line in csv_rows.split("\r\n") if line), "--fields name,phone --no-header",
          repr(chosen[:200]))
    run_table(cli, "new options", [
        ("--fields in json", ["search", "--data", "sample", "-m", "1", "--format", "json", "--fields", "phone,index"],
         0, re.compile(r'^\[\n\{"phone":"[0-9]+","index":[0-9]+\}\n\]\n$'), b""),
        ("an unknown field", ["search", "--fields", "name,colour"], 2, b"",
         re.compile(r"^kesto-cli search: --fields: неизвестное поле «colour»; есть index, ")),
        ("an unknown order", ["dump", "--sort", "size"], 2, b"",
         re.compile(r"^kesto-cli dump: --sort: неизвестный порядок «size»: нужен name, phone или address")),
        ("a street with a slip", ["search", "--data", "sample", "--street", "Ленин"], 1, b"",
         "kesto-cli search: улицы «Ленин» в справочнике нет; может быть, Ленина?\n"),
        ("dump --streets --no-header", ["dump", "--data", "sample", "--streets", "--format", "csv", "--no-header"], 0,
         re.compile(r"^0,[^\n]+\r\n"), b""),
    ])
    # import's tables from the standard input.
    records = cli.run(["dump", "--data", "sample", "--format", "csv"])[1]
    write(cli.path("stdin", "streets.csv"), cli.run(["dump", "--data", "sample", "--streets", "--format", "csv"])[1])
    result = subprocess.run(cli.emulator + [cli.exe, "import", "--records", "-", "--streets", "stdin/streets.csv",
                                            "--out", "fromStdin"], cwd=cli.work, env=cli.env(None), input=records,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    check(result.returncode == 0 and result.stderr == b"", "import --records -", f"exit {result.returncode}, "
          f"{shown(result.stderr)}")
    check(dump_csv(cli, "fromStdin") == records, "import --records -", "dump differs")
    result = subprocess.run(cli.emulator + [cli.exe, "import", "--records", "-", "--streets", "stdin/streets.csv",
                                            "--out", "fromBadStdin"], cwd=cli.work, env=cli.env(None),
                            input=records[:-200], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    check(result.returncode == 2 and result.stderr.decode().startswith("kesto-cli import: стандартный ввод"),
          "import --records - refused", shown(result.stderr))


def case_blind_names(cli):
    """Data files copied from Windows keep the letter case they had there."""
    expected = cli.run(["search", "--data", "sample", "--street", "Ленина"])[1]
    for folder, records, streets in (("upper", "TEST.TTT", "UUUU.STR"), ("lower", "test.ttt", "uuuu.str"),
                                     ("mixed", "Test.Ttt", "uUuU.sTr")):
        os.makedirs(cli.path(folder), exist_ok=True)
        shutil.copy(cli.path("sample", "test.TTT"), cli.path(folder, records))
        shutil.copy(cli.path("sample", "UUUU.str"), cli.path(folder, streets))
        run_table(cli, "case-blind names", [
            (f"search in {folder}", ["search", "--data", folder, "--street", "Ленина"], 0, expected, b""),
            (f"check in {folder}", ["check", "--data", folder], 0, None, b""),
        ])


def system_reasons_in_russian(cli):
    """The C library's reasons in the user's language: LANGUAGE=ru needs only libc-l10n, no Russian locale."""
    russian = {"LC_ALL": "C.UTF-8", "LANGUAGE": "ru"}
    env = dict(os.environ, **russian)
    script = "import locale, os, sys; locale.setlocale(locale.LC_ALL, ''); print(os.strerror(int(sys.argv[1])))"

    def reason(number):
        text = subprocess.run([sys.executable, "-c", script, str(number)], env=env, stdout=subprocess.PIPE,
                              check=True).stdout.decode().strip()
        check(re.search("[а-я]", text), "system reasons", f"no Russian text for errno {number} ({text}): libc-l10n?")
        return text

    cases = [
        ("no such file", ["search", "--data", "nowhere"], 2, b"",
         re.compile(rf"nowhere/test\.TTT: {re.escape(reason(errno.ENOENT))}\n"), russian),
        ("a folder in place of the file", ["dump", "--data", "folderAsFile"], 2, b"",
         re.compile(rf"folderAsFile/test\.TTT: {re.escape(reason(errno.EISDIR))}\n"), russian),
    ]
    run_table(cli, "system reasons", cases)
    with open("/dev/full", "wb") as full:
        code, _, err = cli.run(["dump", "--data", "sample"], russian, stdout=full)
    check(code == 2 and err.decode() == f"kesto-cli: ошибка записи: {reason(errno.ENOSPC)}\n", "system reasons / "
          "a full disk", f"exit {code}, {err!r}")


def sample_over_data(cli):
    run_table(cli, "sample", [("into a new folder", ["sample", "--out", "written", "--seed", "2"], 0, b"", b"")])
    check(listing(cli.path("written")) == ["UUUU.str", "test.TTT"], "sample / files", listing(cli.path("written")))
    before = contents(cli.path("written"))
    refusal = re.compile(r"^kesto-cli sample: в «.*written» уже есть test\.TTT и UUUU\.str; ничего не изменено\. "
                         r"Заменить: --force\n$")
    run_table(cli, "sample", [("over data", ["sample", "--out", "written", "--seed", "3"], 2, b"", refusal)])
    check(contents(cli.path("written")) == before, "sample / over data", "the files changed")

    os.makedirs(cli.path("streetsOnly"), exist_ok=True)
    with open(cli.path("streetsOnly", "UUUU.str"), "wb") as f:
        f.write(b"old")
    run_table(cli, "sample", [("over one file", ["sample", "--out", "streetsOnly"], 2, b"",
                               re.compile(r"уже есть UUUU\.str; ничего не изменено"))])
    check(contents(cli.path("streetsOnly")) == {"UUUU.str": b"old"}, "sample / over one file", "changed")

    run_table(cli, "sample", [("--force", ["sample", "--out", "written", "--seed", "3", "--force"], 0, b"", b"")])
    after = contents(cli.path("written"))
    check(sorted(after) == ["UUUU.str", "test.TTT"] and after["test.TTT"] != before["test.TTT"], "sample / --force",
          "not replaced")

    with open(cli.path("aFile"), "wb") as f:
        f.write(b"x")
    run_table(cli, "sample", [("onto a file", ["sample", "--out", "aFile"], 2, b"",
                               re.compile(r"^kesto-cli sample: не удалось записать «.*aFile»: .+\n$"))])
    if cli.windows:
        return
    # A write cut short (a file size limit) leaves the real files as they were.
    limit = 100000

    def small_files(ignore):
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN if ignore else signal.SIG_DFL)

    code, _, err = cli.run(["sample", "--out", "written", "--seed", "4", "--force"], preexec=lambda: small_files(True))
    check(code == 2 and re.fullmatch(rf"kesto-cli sample: не удалось записать «.*written/test\.TTT»: "
                                     rf"{re.escape(os.strerror(errno.EFBIG))}\n", err.decode()),
          "sample / a failed write", f"exit {code}, {err!r}")
    check(contents(cli.path("written")) == after, "sample / a failed write", "the files changed or a part stayed")
    code, _, _ = cli.run(["sample", "--out", "written", "--seed", "4", "--force"], preexec=lambda: small_files(False))
    check(code == -signal.SIGXFSZ, "sample / killed while writing", f"exit {code}")
    now = contents(cli.path("written"))
    check(now["test.TTT"] == after["test.TTT"] and now["UUUU.str"] == after["UUUU.str"],
          "sample / killed while writing", "a real file changed")


def dump_csv(cli, folder, *extra):
    code, out, err = cli.run(["dump", "--data", folder, "--format", "csv", *extra])
    check(code == 0, f"dump {folder} {extra}", err)
    return out


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def import_refusals(cli):
    records = dump_csv(cli, "sample")
    streets = dump_csv(cli, "sample", "--streets")
    lines = records.split(b"\r\n")[:-1]
    street_lines = streets.split(b"\r\n")[:-1]
    check(len(lines) == 27136 and len(street_lines) == 92, "import", "the sample's csv has one line a row")
    write(cli.path("csv", "streets.csv"), streets)

    def with_fields(line_number, change):
        row = next(csv.reader(io.StringIO(lines[line_number - 1].decode())))
        change(row)
        text = io.StringIO()
        csv.writer(text, lineterminator="").writerow(row)
        return lines[:line_number - 1] + [text.getvalue().encode()] + lines[line_number:]

    def field(name, value):
        column = lines[0].decode().split(",").index(name)
        return lambda row: row.__setitem__(column, value)

    joined = lambda rows: b"\r\n".join(rows) + b"\r\n"
    cp1251 = cli.run(["dump", "--data", "sample", "--format", "csv", "--encoding", "cp1251"])[1]
    bad_records = [
        ("a record missing", joined(lines[:-1]),
         "records.csv: записей 27134, а нужно ровно 27135: не хватает 1 (нет записей с index 27134)"),
        ("a record too many", joined(lines + lines[-1:]),
         "records.csv, строка 27137: лишняя строка: записей 27136, а нужно ровно 27135"),
        ("apartment above 65535", joined(with_fields(12, field("apartment", "65536"))),
         "records.csv, строка 12: столбец «apartment»: нужно целое число от 0 до 65535, а не «65536»"),
        ("apartment not a number", joined(with_fields(7, field("apartment", "12a"))),
         "records.csv, строка 7: столбец «apartment»: нужно целое число от 0 до 65535, а не «12a»"),
        ("street index below 0", joined(with_fields(5, field("streetIndex", "-1"))),
         "records.csv, строка 5: столбец «streetIndex»: нужно целое число от 0 до 65535, а не «-1»"),
        ("a name Windows-1251 cannot hold", joined(with_fields(20, field("name", "日本"))),
         "records.csv, строка 20: столбец «name»: текст не в UTF-8 или в нём есть знаки, которых нет в Windows-1251"),
        ("a field too many", joined(lines[:29] + [lines[29] + b",x"] + lines[30:]),
         "records.csv, строка 30: полей 11, а в заголовке 10"),
        ("a field too few", joined(lines[:40] + [lines[40].split(b",", 1)[1]] + lines[41:]),
         "records.csv, строка 41: полей 9, а в заголовке 10"),
        ("a column missing", joined([lines[0].replace(b",phone,", b",tel,")] + lines[1:]),
         "records.csv, строка 1: в заголовке нет столбца «phone»"),
        ("a column twice", joined([lines[0].replace(b",street,", b",house,")] + lines[1:]),
         "records.csv, строка 1: столбец «house» в заголовке дважды"),
        ("a quote not closed", joined(lines[:-1] + [lines[-1] + b',"']),
         "records.csv, строка 27136: кавычка, открытая здесь, не закрыта до конца файла"),
        ("text after a closing quote", joined(lines[:99] + [lines[99] + b',"a"b'] + lines[100:]),
         "records.csv, строка 100: после закрывающей кавычки нужна запятая или конец строки"),
    ]
    street_rows = lambda rows: b"\r\n".join(rows) + b"\r\n"
    bad_streets = [
        ("a street missing", street_rows(street_lines[:-1]), "streets.csv: улиц 90, а нужно ровно 91"),
        ("an index twice", street_rows(street_lines[:3] + [b"0,X"] + street_lines[4:]),
         "streets.csv, строка 4: столбец «index»: улица 0 уже была"),
        ("an index past the table", street_rows(street_lines[:3] + [b"91,X"] + street_lines[4:]),
         "streets.csv, строка 4: столбец «index»: нужно целое число от 0 до 90, а не «91»"),
        ("no name column", street_rows([b"index,title"] + street_lines[1:]),
         "streets.csv, строка 1: в заголовке нет столбца «name»"),
    ]
    if cli.windows:
        bad_records, bad_streets = bad_records[:1], []
    cases = []
    for name, data, message in bad_records:
        write(cli.path("csv", name, "records.csv"), data)
        expected = message if isinstance(message, re.Pattern) else f"kesto-cli import: {message}; ничего не записано\n"
        cases.append((name, ["import", "--records", os.path.join("csv", name, "records.csv"), "--streets",
                             os.path.join("csv", "streets.csv"), "--out", "refused"], 2, b"", expected))
    write(cli.path("csv", "records.csv"), records)
    write(cli.path("csv", "cp1251.csv"), cp1251)
    for name, data, message in bad_streets:
        write(cli.path("csv", name, "streets.csv"), data)
        cases.append((name, ["import", "--records", os.path.join("csv", "records.csv"), "--streets",
                             os.path.join("csv", name, "streets.csv"), "--out", "refused"], 2, b"",
                      f"kesto-cli import: {message}; ничего не записано\n"))
    # The messages name the files as they were given.
    run_table(cli, "import refusals", [(n, a, c, o, e.replace("records.csv", a[2]).replace("streets.csv", a[4])
                                        if isinstance(e, str) else e) for n, a, c, o, e in cases])
    check(not os.path.exists(cli.path("refused")), "import refusals", "the out folder was made")

    run_table(cli, "import", [
        ("Windows-1251 bytes with --encoding utf-8", ["import", "--records", "csv/cp1251.csv", "--streets",
                                                     "csv/streets.csv", "--out", "refused", "--encoding", "utf-8"],
         2, b"", re.compile(r"cp1251\.csv, строка \d+: столбец «\w+»: текст не в UTF-8")),
        ("a missing file", ["import", "--records", "csv/none.csv", "--streets", "csv/streets.csv", "--out", "refused"],
         2, b"", re.compile(r"^kesto-cli import: не удалось прочитать «.*none\.csv»: .+\n$")),
        ("into a new folder", ["import", "--records", "csv/records.csv", "--streets", "csv/streets.csv", "--out",
                               "imported"], 0, b"", b""),
    ])
    before = contents(cli.path("imported"))
    check(sorted(before) == ["UUUU.str", "test.TTT"], "import / files", sorted(before))
    run_table(cli, "import", [
        ("over data", ["import", "--records", "csv/records.csv", "--streets", "csv/streets.csv", "--out",
                       "imported"], 2, b"",
         re.compile(r"^kesto-cli import: в «.*imported» уже есть test\.TTT и UUUU\.str; ничего не изменено\. "
                    r"Заменить: --force\n$")),
    ])
    check(contents(cli.path("imported")) == before, "import / over data", "the files changed")
    if not cli.windows:
        write(cli.path("csv", "one-changed.csv"), joined(with_fields(2, field("name", "Новое Имя"))))
        run_table(cli, "import", [
            ("--force", ["import", "--records", "csv/one-changed.csv", "--streets", "csv/streets.csv", "--out",
                         "imported", "--force"], 0, b"", b""),
            ("the change is read back", ["search", "--data", "imported", "--exact", "--name", "Новое Имя"], 0,
             re.compile(r"^0\tНовое Имя\t"), b""),
        ])
        check(listing(cli.path("imported")) == ["UUUU.str", "test.TTT"], "import / --force", "temporary files left")


def round_trip(cli, seeds):
    """dump of import of dump is dump, and so for the csv as a spreadsheet may give it back."""
    for seed in seeds:
        folder = f"trip{seed}"
        run_table(cli, "round trip", [(f"sample {seed}", ["sample", "--out", folder, "--seed", seed], 0, b"", b"")])
        records, streets = dump_csv(cli, folder), dump_csv(cli, folder, "--streets")
        variants = {"as dumped": (records, streets)}
        if seed == seeds[0] and not cli.windows:
            variants["byte-order mark, LF line ends"] = (b"\xef\xbb\xbf" + records.replace(b"\r\n", b"\n"),
                                                        b"\xef\xbb\xbf" + streets.replace(b"\r\n", b"\n"))
            variants["columns moved, one added, streets shuffled"] = (reordered(records, seed),
                                                                      shuffled_rows(streets, seed))
        for number, (variant, (r, s)) in enumerate(variants.items()):
            where = f"round trip / seed {seed} / {variant}"
            back = f"back{seed}-{number}"
            write(cli.path("csv", back, "records.csv"), r)
            write(cli.path("csv", back, "streets.csv"), s)
            code, _, err = cli.run(["import", "--records", f"csv/{back}/records.csv", "--streets",
                                    f"csv/{back}/streets.csv", "--out", back])
            check(code == 0 and err == b"", where, f"exit {code}, {err!r}")
            check(dump_csv(cli, back) == records, where, "dump --format csv differs")
            check(dump_csv(cli, back, "--streets") == streets, where, "dump --streets differs")
            for extra in (["--format", "json"], ["--format", "tsv"]):
                if cli.windows or number > 0 or seed != seeds[0]:
                    break
                check(cli.run(["dump", "--data", back, *extra])[1] == cli.run(["dump", "--data", folder, *extra])[1],
                      where, f"dump {extra} differs")


def reordered(records_csv, seed):
    rows = list(csv.reader(io.StringIO(records_csv.decode(), newline="")))
    order = list(range(len(rows[0])))
    random.Random(seed).shuffle(order)
    text = io.StringIO(newline="")
    writer = csv.writer(text)
    for i, row in enumerate(rows):
        writer.writerow(["comment" if i == 0 else f"note {i}, free"] + [row[c] for c in order])
    return text.getvalue().encode()


def shuffled_rows(streets_csv, seed):
    lines = streets_csv.split(b"\r\n")[:-1]
    body = lines[1:]
    random.Random(seed).shuffle(body)
    return b"\r\n".join(lines[:1] + body) + b"\r\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--work", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--windows", action="store_true")
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    cli = Cli(os.path.abspath(args.cli), args.emulator.split(), args.work, args.windows)
    run_table(cli, "setup", [("sample", ["sample", "--out", "sample"], 0, b"", b"")])
    options(cli, args.version)
    failures(cli)
    case_blind_names(cli)
    new_options(cli)
    sample_over_data(cli)
    import_refusals(cli)
    round_trip(cli, [1] if args.windows else [1, 2, 7])
    if FAILURES:
        print(f"{len(FAILURES)} failures", file=sys.stderr)
        return 1
    print("all cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
