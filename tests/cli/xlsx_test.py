#!/usr/bin/env python3
"""Workbooks, the way out and back: dump --format xlsx read back by import,
the same saved again by LibreOffice, a csv that LibreOffice made a workbook
of, and what is no workbook. kesto-cli.exe has no workbook libraries: it
says so, and these cases check that it does.

    xlsx_test.py --cli PATH --work DIR [--soffice PATH] [--emulator RUNNER] [--windows]
"""
import argparse
import io
import os
import re
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_process_test import FAILURES, Cli, check, run_table, shown, write  # noqa: E402
from spreadsheet_test import Table  # noqa: E402

NOTHING_WRITTEN = "; ничего не записано\n"


def dump(cli, folder, *extra):
    code, out, err = cli.run(["dump", "--data", folder, "--format", "csv", *extra])
    check(code == 0, f"dump {folder}", shown(err))
    return out


def libreoffice(soffice, work, source, target_format, out_dir, *extra):
    """LibreOffice saves source as target_format into out_dir; its own profile, so runs do not meet."""
    profile = "file://" + os.path.join(work, "lo-profile")
    result = subprocess.run([soffice, f"-env:UserInstallation={profile}", "--headless", "--norestore", *extra,
                             "--convert-to", target_format, "--outdir", out_dir, source],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    name = os.path.splitext(os.path.basename(source))[0] + "." + target_format.split(":")[0]
    made = os.path.join(out_dir, name)
    check(result.returncode == 0 and os.path.exists(made), f"LibreOffice {source}", result.stdout.decode())
    return made


def text_cells(path):
    """The sheet's cells that are shared strings, with the number format of their style."""
    with zipfile.ZipFile(path) as book:
        return book.read("xl/worksheets/sheet1.xml").decode()


def round_trips(cli, soffice, start, streets):
    """dump(xlsx) -> import -> dump, directly and through LibreOffice."""
    os.makedirs(cli.path("book"), exist_ok=True)
    run_table(cli, "xlsx out", [
        ("into a folder that is not there", ["dump", "--data", "zeros", "--format", "xlsx", "--out", "none/r.xlsx"],
         2, b"", re.compile(r"^kesto-cli dump: не удалось записать «.*none/r\.xlsx»: .+\n$")),
        ("to the standard output", ["dump", "--data", "zeros", "--format", "xlsx"], 2, b"",
         "kesto-cli dump: книга xlsx пишется только в файл: --out ФАЙЛ.xlsx\n"),
        ("records", ["dump", "--data", "zeros", "--format", "xlsx", "--out", "book/records.xlsx"], 0, b"", b""),
        ("streets", ["dump", "--data", "zeros", "--format", "xlsx", "--streets", "--out", "book/streets.xlsx"], 0,
         b"", b""),
    ])
    sheet = text_cells(cli.path("book", "records.xlsx"))
    # Texts are shared strings with the text format; only index, streetIndex and apartment are numbers.
    check(' t="s"' in sheet and "<f>" not in sheet, "xlsx out", "texts are not text cells, or a formula was written")
    run_table(cli, "xlsx back", [
        ("as dump wrote it", ["import", "--records", "book/records.xlsx", "--streets", "book/streets.xlsx",
                              "--out", "fromBook"], 0, b"", b""),
    ])
    check(dump(cli, "fromBook") == start, "xlsx back / as dump wrote it", "the dump differs from the start")

    os.makedirs(cli.path("saved"), exist_ok=True)
    records = libreoffice(soffice, cli.work, cli.path("book", "records.xlsx"), "xlsx", cli.path("saved"))
    saved_streets = libreoffice(soffice, cli.work, cli.path("book", "streets.xlsx"), "xlsx", cli.path("saved"))
    run_table(cli, "xlsx back", [
        ("saved by LibreOffice", ["import", "--records", records, "--streets", saved_streets, "--out", "fromSaved",
                                  "--against", "zeros"], 0, b"", b""),
    ])
    check(dump(cli, "fromSaved") == start, "xlsx back / saved by LibreOffice",
          "dump(xlsx) -> LibreOffice -> import -> dump differs from the start")
    check(dump(cli, "fromSaved", "--streets") == streets, "xlsx back / saved by LibreOffice", "the streets differ")


def csv_through_libreoffice(cli, soffice, start):
    """A csv that LibreOffice opened and saved as a workbook: it took texts for numbers."""
    write(cli.path("plain", "records.csv"), start)
    # Comma-separated, quoted with ", UTF-8 (76), as a person opening the dump would choose.
    book = libreoffice(soffice, cli.work, cli.path("plain", "records.csv"), "xlsx", cli.path("plain"),
                       "--infilter=CSV:44,34,76")
    run_table(cli, "csv made a workbook", [
        ("a phone that lost its zero", ["import", "--records", book, "--streets", "streets.csv", "--out", "refused",
                                        "--against", "zeros"], 2, b"",
         re.compile(r"records\.xlsx, строка 4: столбец «phone»: «12345», а в zeros было «012345»: таблица приняла "
                    r"текст за число и сняла ведущий ноль")),
    ])


def not_workbooks(cli):
    odd = io.BytesIO()
    with zipfile.ZipFile(odd, "w") as archive:
        archive.writestr("readme.txt", "not a book")
    ods = io.BytesIO()
    with zipfile.ZipFile(ods, "w") as archive:
        archive.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet")
        archive.writestr("content.xml", "<office:document-content/>")
    cases = [
        ("a zip that is no workbook", odd.getvalue(), "архив zip, но не книга xlsx (нет xl/workbook.xml с листом)"),
        ("an ods workbook", ods.getvalue(), "это книга ods: сохраните её как книгу xlsx или как csv"),
        ("a damaged zip", b"PK\x03\x04" + bytes(100), "архив zip повреждён: это не книга xlsx"),
    ]
    table = []
    for number, (name, data, message) in enumerate(cases):
        path = f"odd/{number}/records.xlsx"
        write(cli.path(*path.split("/")), data)
        table.append((name, ["import", "--records", path, "--streets", "streets.csv", "--out", "refused"], 2, b"",
                      f"kesto-cli import: {path}: {message}{NOTHING_WRITTEN}"))
    run_table(cli, "no workbook", table)


def without_workbooks(cli):
    """kesto-cli.exe: a clear line each way."""
    write(cli.path("odd", "records.xlsx"), b"PK\x03\x04" + bytes(100))
    run_table(cli, "no workbook libraries", [
        ("dump", ["dump", "--data", "zeros", "--format", "xlsx", "--out", "records.xlsx"], 2, b"",
         re.compile(r"^kesto-cli dump: эта сборка kesto-cli не пишет книги xlsx; возьмите --format csv")),
        ("import", ["import", "--records", "odd/records.xlsx", "--streets", "streets.csv", "--out", "refused"], 2, b"",
         re.compile(r"^kesto-cli import: odd/records\.xlsx: это книга xlsx, а эта сборка kesto-cli их не читает; "
                    r"сохраните лист как csv")),
    ])
    check(not os.path.exists(cli.path("records.xlsx")), "no workbook libraries", "a file was written")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--work", required=True)
    parser.add_argument("--soffice", default="soffice")
    parser.add_argument("--windows", action="store_true")
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    cli = Cli(os.path.abspath(args.cli), args.emulator.split(), args.work, args.windows)
    run_table(cli, "setup", [("sample", ["sample", "--out", "sample"], 0, b"", b"")])
    streets = dump(cli, "sample", "--streets")
    write(cli.path("streets.csv"), streets)
    # Texts a spreadsheet would change: leading zeros, a slash, a formula.
    table = Table(dump(cli, "sample")).set(4, "phone", "012345").set(5, "house", "07").set(6, "house", "1/2")
    table.set(7, "name", "=Иванов+1").set(5, "address", "").set(6, "address", "")
    write(cli.path("zeros.csv"), table.bytes())
    run_table(cli, "setup", [("zeros", ["import", "--records", "zeros.csv", "--streets", "streets.csv", "--out",
                                        "zeros"], 0, b"", b"")])
    start = dump(cli, "zeros")
    if cli.windows:
        without_workbooks(cli)
    else:
        if shutil.which(args.soffice) is None:
            check(False, "setup", f"{args.soffice} is missing: scripts/setup installs libreoffice-calc-nogui")
        else:
            round_trips(cli, args.soffice, start, streets)
            csv_through_libreoffice(cli, args.soffice, start)
        not_workbooks(cli)
    if FAILURES:
        print(f"{len(FAILURES)} failures", file=sys.stderr)
        return 1
    print("all cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
