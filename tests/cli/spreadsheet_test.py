#!/usr/bin/env python3
"""The directory edited in a spreadsheet and brought back, through the built
program: every column edit honoured or refused, every separator, encoding and
byte-order mark, files that are no table, texts a spreadsheet mangled.

    spreadsheet_test.py --cli PATH --work DIR [--emulator RUNNER] [--windows]
"""
import argparse
import csv
import io
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_process_test import FAILURES, Cli, check, run_table, shown, write  # noqa: E402

NOTHING_WRITTEN = "; ничего не записано\n"


class Table:
    """The records' csv as rows of fields, to edit as a person would."""

    def __init__(self, data):
        self.rows = list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))

    def copy(self):
        other = Table.__new__(Table)
        other.rows = [list(r) for r in self.rows]
        return other

    def col(self, name):
        return self.rows[0].index(name)

    def set(self, line, name, value):
        """line: of the file, from 1 (the header)."""
        self.rows[line - 1][self.col(name)] = value
        return self

    def get(self, line, name):
        return self.rows[line - 1][self.col(name)]

    def drop_column(self, name):
        c = self.col(name)
        for r in self.rows:
            del r[c]
        return self

    def text(self, delimiter=",", line_end="\r\n"):
        out = io.StringIO(newline="")
        csv.writer(out, delimiter=delimiter, lineterminator=line_end).writerows(self.rows)
        return out.getvalue()

    def bytes(self, **kw):
        return self.text(**kw).encode("utf-8")


def import_args(records, streets="streets.csv", out="out", *extra):
    return ["import", "--records", records, "--streets", streets, "--out", out, "--force", *extra]


def dump(cli, folder):
    code, out, err = cli.run(["dump", "--data", folder, "--format", "csv"])
    check(code == 0, f"dump {folder}", shown(err))
    return out


def column_edits(cli, start):
    """Each edit of a column a person sees: what import makes of it."""
    t = Table(start)
    street2, street3 = t.get(2, "street"), t.get(3, "street")
    other = next(t.get(n, "street") for n in range(2, 200) if t.get(n, "street") not in (street2, street3))
    address2 = t.get(2, "address")
    moved = address2.replace(street2, other, 1)
    by_name = t.copy()
    by_name.rows[1:] = sorted(by_name.rows[1:], key=lambda r: (r[by_name.col("name")], r[0]))

    honoured = [
        # name, table, the note import gives, line 2 of the dump afterwards (None: the start's)
        ("street renamed, address too", t.copy().set(2, "street", other).set(2, "address", moved),
         "записей, у которых улица взята по названию из столбца «street», а не по номеру из «streetIndex»: 1", moved),
        ("street renamed, address left", t.copy().set(2, "street", other),
         "записей, у которых улица взята по названию из столбца «street», а не по номеру из «streetIndex»: 1", moved),
        ("street renamed, address emptied", t.copy().set(2, "street", other).set(2, "address", ""),
         "записей, у которых улица взята по названию из столбца «street», а не по номеру из «streetIndex»: 1", moved),
        ("streetIndex changed, name kept", t.copy().set(2, "streetIndex", "0"),
         "записей, у которых улица взята по названию из столбца «street», а не по номеру из «streetIndex»: 1", None),
        ("no streetIndex column", t.copy().drop_column("streetIndex"), None, None),
        ("no street column", t.copy().drop_column("street"), None, None),
        ("no address column", t.copy().drop_column("address"), None, None),
        ("rows sorted by name", by_name, None, None),
        ("blank lines at the end", t.copy(), None, None, "\r\n\r\n,,,,,,,,,\r\n"),
    ]
    if cli.windows:
        honoured = honoured[:1] + honoured[7:8]
    for case in honoured:
        name, table, note, line2 = case[:4]
        data = table.bytes() + (case[4].encode() if len(case) > 4 else b"")
        write(cli.path("edits", name, "records.csv"), data)
        code, _, err = cli.run(import_args(f"edits/{name}/records.csv", "streets.csv", f"edits/{name}/out"))
        expected = f"kesto-cli import: {note}\n".encode() if note else b""
        check(code == 0 and err == expected, f"edits / {name}", f"exit {code}, {shown(err)}")
        back = Table(dump(cli, f"edits/{name}/out"))
        want = line2 if line2 is not None else address2
        check(back.get(2, "address") == want, f"edits / {name}", f"line 2 is {back.rows[1]}")
        if line2 is None:
            check(dump(cli, f"edits/{name}/out") == start, f"edits / {name}", "the dump differs from the start")

    # The rows of a sorted sheet keep their records: record 0 is still record 0.
    check(dump(cli, "edits/rows sorted by name/out") == start, "edits / rows sorted", "records renumbered")

    rows = len(t.rows)
    doubled = t.copy()
    doubled.rows[40][0] = doubled.rows[10][0]
    missing = t.copy()
    del missing.rows[5]
    far = t.copy().set(30, "index", "27135")
    surplus = t.copy()
    surplus.rows.append(list(surplus.rows[-1]))
    edited_address = t.copy().set(3, "address", t.get(3, "address").replace("д.", "д.1", 1))
    refused = [
        ("a street no table holds", t.copy().set(2, "street", street2[:2] + street2[3:]),
         f"records.csv, строка 2: столбец «street»: нет улицы «{street2[:2] + street2[3:]}» в таблице улиц; "
         f"может быть, «{street2}»?"),
        ("a street emptied", t.copy().set(2, "street", ""),
         re.compile(r"строка 2: столбец «street»: название улицы стёрто, а номер \d+ — это «.+»: впишите название")),
        ("the address edited", edited_address,
         re.compile(r"records\.csv, строка 3: столбец «address»: «.+» — не тот адрес, что составлен из полей записи: "
                    r"«.+»\. Адрес составляется из полей сам: правьте столбец «house»")),
        ("an index twice", doubled,
         f"records.csv, строка 41: столбец «index»: запись {t.rows[10][0]} уже была в строке 11"),
        ("an index missing", missing,
         f"records.csv: записей 27134, а нужно ровно 27135: не хватает 1 (нет записей с index {t.rows[5][0]})"),
        ("an index past the table", far,
         "records.csv, строка 30: столбец «index»: нужно целое число от 0 до 27134, а не «27135»"),
        ("a row too many", surplus,
         f"records.csv, строка {rows + 1}: лишняя строка: записей 27136, а нужно ровно 27135"),
        ("no street at all", t.copy().drop_column("street").drop_column("streetIndex"),
         "records.csv, строка 1: в заголовке нет столбца «street» (или «streetIndex»)"),
    ]
    if cli.windows:
        refused = refused[:1] + refused[2:4]
    cases = []
    for name, table, message in refused:
        write(cli.path("edits", name, "records.csv"), table.bytes())
        path = f"edits/{name}/records.csv"
        expected = message if isinstance(message, re.Pattern) else \
            "kesto-cli import: " + message.replace("records.csv", path) + NOTHING_WRITTEN
        cases.append((name, import_args(path, "streets.csv", "refused"), 2, b"", expected))
    run_table(cli, "edits refused", cases)
    check(not os.path.exists(cli.path("refused")), "edits refused", "the out folder was made")


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def file_forms(cli, start):
    """Every separator, encoding and byte-order mark a spreadsheet saves in."""
    t = Table(start)
    encodings = {
        "UTF-8": lambda s: s.encode("utf-8"),
        "UTF-8 with BOM": lambda s: b"\xef\xbb\xbf" + s.encode("utf-8"),
        "Windows-1251": lambda s: s.encode("cp1251"),
        "UTF-16 with BOM": utf16,
    }
    separators = {"comma": ",", "semicolon": ";", "tab": "\t"}
    for encoding, encode in encodings.items():
        for separator, delimiter in separators.items():
            if cli.windows and (encoding, separator) not in (("Windows-1251", "semicolon"), ("UTF-8 with BOM", "comma")):
                continue
            name = f"{separator}, {encoding}"
            line_end = "\n" if separator == "tab" else "\r\n"
            write(cli.path("forms", name, "records.csv"), encode(t.text(delimiter=delimiter, line_end=line_end)))
            code, _, err = cli.run(import_args(f"forms/{name}/records.csv", "streets.csv", f"forms/{name}/out"))
            check(code == 0 and err == b"", f"forms / {name}", f"exit {code}, {shown(err)}")
            if code == 0:
                check(dump(cli, f"forms/{name}/out") == start, f"forms / {name}", "the dump differs")

    with open(cli.path("sample", "test.TTT"), "rb") as f:
        binary = f.read()
    json_dump = cli.run(["dump", "--data", "sample", "--format", "json"])[1]
    tsv_dump = cli.run(["dump", "--data", "sample"])[1]
    # kesto-cli.exe reads no workbooks, and does not offer them.
    expects = "; import читает csv (kesto-cli dump --format csv)" + ("" if cli.windows else " или книгу xlsx")
    foreign = [
        ("json", json_dump, "это json (kesto-cli dump --format json)" + expects),
        ("tsv dump", tsv_dump, "это вывод kesto-cli dump без --format (tsv, без строки заголовка)" + expects),
        ("test.TTT", binary, "это двоичный файл, не текст (может быть, test.TTT или UUUU.str?)" + expects),
        ("xls", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(600),
         "это книга Excel 97–2003 (.xls): сохраните её как книгу xlsx или как csv" + expects),
        ("Windows-1251 given as UTF-8", start.decode().encode("cp1251"), None),
    ]
    if cli.windows:
        foreign = foreign[:2]
    cases = []
    for name, data, message in foreign:
        path = f"forms/{name}/records.csv"
        write(cli.path(*path.split("/")), data)
        args = import_args(path, "streets.csv", "refused")
        if message is None:
            expected = re.compile(r"records\.csv, строка 2: столбец «\w+»: текст не в UTF-8")
            args += ["--encoding", "utf-8"]
        else:
            expected = f"kesto-cli import: {path}: {message}{NOTHING_WRITTEN}"
        cases.append((name, args, 2, b"", expected))
    run_table(cli, "not a table", cases)


def byte_order_mark(cli, start):
    """A csv for a spreadsheet says its encoding: in a file always, on the standard output with --bom."""
    mark = b"\xef\xbb\xbf"
    run_table(cli, "byte-order mark", [
        ("csv into a file", ["dump", "--data", "sample", "--format", "csv", "--out", "marked.csv"], 0, b"", b""),
        ("--bom", ["dump", "--data", "sample", "--format", "csv", "--bom"], 0, mark + start, b""),
        ("without --bom", ["dump", "--data", "sample", "--format", "csv"], 0, start, b""),
        ("tsv into a file", ["dump", "--data", "sample", "--out", "plain.tsv"], 0, b"", b""),
        ("--bom with json", ["dump", "--data", "sample", "--format", "json", "--bom"], 2, b"",
         "kesto-cli dump: --bom — только для --format csv\n"),
        ("--bom with cp1251", ["dump", "--data", "sample", "--format", "csv", "--bom", "--encoding", "cp1251"], 2,
         b"", "kesto-cli dump: --bom — метка UTF-8, с --encoding cp1251 она не пишется\n"),
        ("--format xlsx for search", ["search", "--data", "sample", "--format", "xlsx"], 2, b"",
         "kesto-cli search: книгу xlsx пишет только kesto-cli dump --out ФАЙЛ.xlsx\n"),
    ])
    with open(cli.path("marked.csv"), "rb") as f:
        check(f.read() == mark + start, "byte-order mark / csv into a file", "not the dump after its mark")
    with open(cli.path("plain.tsv"), "rb") as f:
        check(f.read() == cli.run(["dump", "--data", "sample"])[1], "byte-order mark / tsv", "not the tsv dump")
    run_table(cli, "byte-order mark", [("the marked file imports", import_args("marked.csv", "streets.csv",
                                                                              "fromMarked"), 0, b"", b"")])


def mangled(cli, start):
    """What a spreadsheet makes of texts it takes for numbers, dates and formulas."""
    t = Table(start)
    keep = "в таблице задайте столбцу текстовый формат или возьмите книгу xlsx из kesto-cli dump --format xlsx"
    cases = [
        ("exponent", "phone", "1.00E+05", "число в экспоненциальной записи: таблица приняла текст за число"),
        ("exponent, short", "house", "1E+05", "число в экспоненциальной записи: таблица приняла текст за число"),
        ("a date for 1/2", "house", "01/02/26", "дата: таблица приняла текст вроде 1/2 за дату"),
        ("a Russian date", "building", "01.фев", "дата: таблица приняла текст вроде 1/2 за дату"),
        ("an ISO date", "houseSuffix", "2026-01-02", "дата: таблица приняла текст вроде 1/2 за дату"),
        ("#NAME?", "name", "#NAME?",
         "ошибка формулы: таблица приняла текст, начинавшийся с «=», «+» или «-», за формулу"),
        ("#ИМЯ?", "name", "#ИМЯ?",
         "ошибка формулы: таблица приняла текст, начинавшийся с «=», «+» или «-», за формулу"),
        ("Err:508", "name", "Err:508",
         "ошибка формулы: таблица приняла текст, начинавшийся с «=», «+» или «-», за формулу"),
        ("hashes", "phone", "######", "решётки: столбец был слишком узок для числа или даты"),
    ]
    if cli.windows:
        cases = cases[:1] + cases[2:3] + cases[5:6]
    table = []
    for number, (name, column, value, cause) in enumerate(cases):
        path = f"mangled/{number}/records.csv"
        write(cli.path(*path.split("/")), t.copy().set(9, column, value).bytes())
        table.append((name, import_args(path, "streets.csv", "refused"), 2, b"",
                      f"kesto-cli import: {path}, строка 9: столбец «{column}»: «{value}» — {cause}; {keep}"
                      f"{NOTHING_WRITTEN}"))
    run_table(cli, "mangled", table)

    # A leading zero lost, known from the directory the table came from.
    zeros = t.copy().set(4, "phone", "012345").set(5, "house", "07").set(5, "address", "")
    write(cli.path("mangled", "zeros", "records.csv"), zeros.bytes())
    run_table(cli, "mangled", [("zeros kept", import_args("mangled/zeros/records.csv", "streets.csv", "zeros"), 0,
                                b"", b"")])
    lost_phone = Table(dump(cli, "zeros")).set(4, "phone", "12345")
    lost_house = Table(dump(cli, "zeros")).set(5, "house", "7").set(5, "address", "")
    write(cli.path("mangled", "lost phone", "records.csv"), lost_phone.bytes())
    write(cli.path("mangled", "lost house", "records.csv"), lost_house.bytes())
    run_table(cli, "mangled", [
        ("a phone that lost its zero", import_args("mangled/lost phone/records.csv", "streets.csv", "refused",
                                                   "--against", "zeros"), 2, b"",
         "kesto-cli import: mangled/lost phone/records.csv, строка 4: столбец «phone»: «12345», а в zeros было "
         f"«012345»: таблица приняла текст за число и сняла ведущий ноль; {keep}{NOTHING_WRITTEN}"),
        ("a house that lost its zero", import_args("mangled/lost house/records.csv", "streets.csv", "refused",
                                                   "--against", "zeros"), 2, b"",
         re.compile(r"строка 5: столбец «house»: «7», а в zeros было «07»")),
        ("without --against it is a new phone", import_args("mangled/lost phone/records.csv", "streets.csv",
                                                            "newPhone"), 0, b"", b""),
        ("--against a folder with nothing", import_args("mangled/lost phone/records.csv", "streets.csv", "refused",
                                                        "--against", "nowhere"), 2, b"",
         re.compile(r"^ERROR: проблемы с файлом test\.TTT\n")),
    ])
    check(not os.path.exists(cli.path("refused")), "mangled", "the out folder was made")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--work", required=True)
    parser.add_argument("--windows", action="store_true")
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    cli = Cli(os.path.abspath(args.cli), args.emulator.split(), args.work, args.windows)
    run_table(cli, "setup", [("sample", ["sample", "--out", "sample"], 0, b"", b"")])
    start = dump(cli, "sample")
    code, streets, _ = cli.run(["dump", "--data", "sample", "--format", "csv", "--streets"])
    write(cli.path("streets.csv"), streets)
    column_edits(cli, start)
    file_forms(cli, start)
    byte_order_mark(cli, start)
    mangled(cli, start)
    if FAILURES:
        print(f"{len(FAILURES)} failures", file=sys.stderr)
        return 1
    print("all cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
