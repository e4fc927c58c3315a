#!/usr/bin/env python3
"""A data folder shared by readers and writers, through the built program:
readers in loops while imports replace the pair see the old pair or the new
one, never a mix; two imports at once end with one whole pair; a folder
killed mid-replacement, then moved or copied, is finished where it is; a
marker that is not ours moves nothing; --out writes only what it was asked to.

    shared_folder_test.py --cli PATH --work DIR [--emulator RUNNER] [--windows] [--seconds N]
"""
import argparse
import csv
import io
import os
import pwd
import re
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_process_test import FAILURES, Cli, check, contents, listing, run_table, shown  # noqa: E402

STOPPED = 86
BUSY = re.compile(r"сейчас заменяет другая программа; ничего не изменено, попробуйте ещё раз\n$")
PAIR = ["UUUU.str", "test.TTT"]


def stop_at(step):
    return {"LC_ALL": "C.UTF-8", "KESTO_TEST_STOP_AT_STEP": str(step)}


def make_pairs(cli):
    """Two pairs whose streets differ in every name, so that a mix shows in every row."""
    run_table(cli, "setup", [("A", ["sample", "--out", "A0"], 0, b"", b""),
                             ("B records", ["sample", "--out", "B0", "--seed", "2"], 0, b"", b"")])
    for pair in ("A0", "B0"):
        for what, extra in (("records", []), ("streets", ["--streets"])):
            code, out, err = cli.run(["dump", "--data", pair, "--format", "csv", *extra])
            check(code == 0, "setup", shown(err))
            if pair == "B0":
                out = renamed_streets(out, what)
            with open(cli.path(f"{pair}-{what}.csv"), "wb") as f:
                f.write(out)
    # Each pair as an import writes it, so that a folder can be compared with it byte for byte.
    run_table(cli, "setup", [(pair, import_args(pair, pair), 0, b"", None) for pair in ("A", "B")])
    return pair_in(cli.path("A")), pair_in(cli.path("B"))


def pair_in(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in PAIR}


def renamed_streets(data, what):
    """Every street name with a word added, in the street table and in the records that name it."""
    rows = list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))
    header = rows[0]
    for row in rows[1:]:
        if what == "streets":
            row[header.index("name")] += " Новая"
        elif row[header.index("street")]:
            street = row[header.index("street")]
            row[header.index("street")] = street + " Новая"
            row[header.index("address")] = row[header.index("address")].replace(street, street + " Новая", 1)
    text = io.StringIO(newline="")
    csv.writer(text, lineterminator="\r\n").writerows(rows)
    return text.getvalue().encode("utf-8")


def files_in(folder):
    """The folder's files but the lock file, which a killed writer leaves for the next one to remove."""
    return [name for name in listing(folder) if name != ".kesto-lock"]


def sample_args(folder):
    """The quicker writer: the pair of B0."""
    return ["sample", "--out", folder, "--seed", "2", "--force"]


def import_args(pair, folder):
    src = pair + "0"
    return ["import", "--out", folder, "--records", f"{src}-records.csv", "--streets", f"{src}-streets.csv",
            "--force"]


def readers_during_imports(cli, seconds):
    """Readers see one whole pair at every moment, while imports replace it."""
    shutil.rmtree(cli.path("shared"), ignore_errors=True)
    shutil.copytree(cli.path("A"), cli.path("shared"))
    expected = {}
    for pair in ("A", "B"):
        expected[("dump", pair)] = cli.run(["dump", "--data", pair])[1]
        expected[("search", pair)] = cli.run(["search", "--data", pair, "--street", "Ленина", "-c"])[1]
        expected[("find", pair)] = cli.run(["find", "--data", pair, "Иванов", "Ленина"])[1]
    check(expected[("dump", "A")] != expected[("dump", "B")], "readers", "the two pairs dump alike")
    stop = time.monotonic() + seconds
    tally = {"reads": 0, "mixed": 0, "failed": 0, "writes": 0, "writes failed": 0}
    lock = threading.Lock()

    def writer():
        pair = "B"
        while time.monotonic() < stop:
            code, _, err = cli.run(import_args(pair, "shared"))
            with lock:
                tally["writes"] += 1
                if code != 0:
                    tally["writes failed"] += 1
                    check(False, "readers / import", shown(err))
            pair = "A" if pair == "B" else "B"

    def reader(command, args):
        while time.monotonic() < stop:
            code, out, err = cli.run(args)
            with lock:
                tally["reads"] += 1
                if code not in (0, 1):
                    tally["failed"] += 1
                    check(False, f"readers / {command}", f"exit {code}, {shown(err)}")
                elif out not in (expected[(command, "A")], expected[(command, "B")]):
                    tally["mixed"] += 1
                    check(False, f"readers / {command}", f"neither pair: {shown(out[:200])}")

    threads = [threading.Thread(target=writer)]
    threads += [threading.Thread(target=reader, args=("dump", ["dump", "--data", "shared"]))]
    threads += [threading.Thread(target=reader, args=("search", ["search", "--data", "shared", "--street", "Ленина",
                                                                 "-c"]))]
    threads += [threading.Thread(target=reader, args=("find", ["find", "--data", "shared", "Иванов", "Ленина"]))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print(f"readers during imports: {tally}")
    check(tally["writes"] > 1 and tally["reads"] > 3, "readers", f"too little ran: {tally}")
    check(listing(cli.path("shared")) == PAIR, "readers", f"left {listing(cli.path('shared'))}")


def two_imports_at_once(cli, rounds):
    """Each round ends with one whole pair, nothing else in the folder; a loser says why."""
    a, b, s2 = pair_in(cli.path("A")), pair_in(cli.path("B")), pair_in(cli.path("B0"))
    losers = 0
    for round_ in range(rounds):
        folder = f"twice{round_}"
        shutil.copytree(cli.path("A"), cli.path(folder))
        # Most rounds race two samples (quick); some two imports (the longer write).
        writers = [import_args("B", folder), import_args("A", folder)] if round_ % 3 == 0 else \
            [sample_args(folder), ["sample", "--out", folder, "--force"]]
        if round_ % 2:
            writers.reverse()  # either may start first; the lock, not the order, makes the outcome
        runs = [subprocess.Popen(cli.emulator + [cli.exe] + args, cwd=cli.work, env=cli.env(None),
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE) for args in writers]
        for run in runs:
            out, err = run.communicate()
            if run.returncode != 0:
                losers += 1
                check(run.returncode == 2 and BUSY.search(err.decode()), f"two writers {round_}",
                      f"exit {run.returncode}, {shown(err)}")
        whole = (a, b) if round_ % 3 == 0 else (s2, pair_in(cli.path("A0")))
        check(listing(cli.path(folder)) == PAIR and pair_in(cli.path(folder)) in whole, f"two writers {round_}",
              f"a mixed pair or other files: {listing(cli.path(folder))}")
        shutil.rmtree(cli.path(folder))
    print(f"two writers at once: {rounds} rounds, {losers} refused")

    # A writer that keeps the lock past the others' wait, paused with its marker in place:
    # the others refuse, writing nothing, and a reader reads its new pair.
    shutil.copytree(cli.path("A"), cli.path("held"))
    pause = cli.path("pause")
    with open(pause, "w"):
        pass
    paused = subprocess.Popen(cli.emulator + [cli.exe] + sample_args("held"), cwd=cli.work,
                              env=cli.env({"LC_ALL": "C.UTF-8", "KESTO_TEST_PAUSE_AT_STEP": "5",
                                           "KESTO_TEST_PAUSE_WHILE": "pause"}),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # The event itself: the marker in place, with a ceiling no machine reaches.
    ceiling = time.monotonic() + 300
    while not os.path.exists(cli.path("held", ".kesto-replacing")) and paused.poll() is None \
            and time.monotonic() < ceiling:
        time.sleep(0.05)
    check(os.path.exists(cli.path("held", ".kesto-replacing")), "lock held", "the paused writer never placed its marker")
    run_table(cli, "lock held", [
        ("import refused", import_args("B", "held"), 2, b"", BUSY),
        ("sample refused", ["sample", "--out", "held", "--force"], 2, b"", BUSY),
        ("check refused", ["check", "--data", "held"], 2, None, BUSY),
        ("a reader reads the new pair", ["dump", "--data", "held"], 0, cli.run(["dump", "--data", "B0"])[1], b""),
    ])
    os.remove(pause)
    out, err = paused.communicate()
    check(paused.returncode == 0 and listing(cli.path("held")) == PAIR and pair_in(cli.path("held")) == s2,
          "lock held", f"exit {paused.returncode}, {shown(err)}, {listing(cli.path('held'))}")


def killed_then_moved(cli, old, new):
    """A writer killed at each step, its folder moved or copied: check makes it whole in place."""
    for step in range(1, 9):
        folder = f"killed{step}"
        shutil.rmtree(cli.path(folder), ignore_errors=True)
        shutil.copytree(cli.path("A"), cli.path(folder))
        code, _, err = cli.run(sample_args(folder), stop_at(step))
        check(code == STOPPED, f"kill {step}", f"exit {code}, {shown(err)}")
        expected = new if step >= 5 else old
        # What a reader sees before anyone repairs: the whole pair that will be.
        code, out, _ = cli.run(["dump", "--data", folder])
        check(code == 0 and out == cli.run(["dump", "--data", "B0" if step >= 5 else "A"])[1], f"kill {step} / read",
              f"exit {code}")
        shutil.move(cli.path(folder), cli.path(folder + "-moved"))
        shutil.copytree(cli.path(folder + "-moved"), cli.path(folder + "-copy"), symlinks=True)
        before_copy = {n: open(cli.path(folder + "-moved", n), "rb").read()
                       for n in os.listdir(cli.path(folder + "-moved"))}
        code, _, err = cli.run(["check", "--data", folder + "-copy"])
        check(code == 0 and files_in(cli.path(folder + "-copy")) == PAIR and pair_in(cli.path(folder + "-copy")) == expected,
              f"kill {step} / copy",
              f"exit {code}, {shown(err)}, {listing(cli.path(folder + '-copy'))}")
        after = {n: open(cli.path(folder + "-moved", n), "rb").read() for n in os.listdir(cli.path(folder + "-moved"))}
        check(after == before_copy, f"kill {step} / copy", "the check of the copy touched the moved folder")
        code, _, err = cli.run(["check", "--data", folder + "-moved"])
        check(code == 0 and files_in(cli.path(folder + "-moved")) == PAIR and
              pair_in(cli.path(folder + "-moved")) == expected, f"kill {step} / moved",
              f"exit {code}, {shown(err)}, {listing(cli.path(folder + '-moved'))}")


def planted_markers(cli, old):
    """A marker that names anything but the pair's own temporary files is refused; nothing moves."""
    outside = cli.path("outside")
    os.makedirs(outside, exist_ok=True)
    victims = {"victim.txt": b"mine\n", "notes.txt": b"notes\n"}
    for name, data in victims.items():
        with open(os.path.join(outside, name), "wb") as f:
            f.write(data)
    markers = {
        "absolute paths": b"payload\0" + os.path.join(outside, "victim.txt").encode() + b"\0" +
                          os.path.join(outside, "notes.txt").encode() + b"\0x\0",
        "a name with ..": b"kesto-replacing 1\nkesto-1-2\n../outside/victim.txt\nUUUU.str\n",
        "a separator": b"kesto-replacing 1\nkesto-1-2\nsub/test.TTT\nUUUU.str\n",
        "another suffix": b"kesto-replacing 1\n../../x\ntest.TTT\nUUUU.str\n",
        "too long": b"kesto-replacing 1\n" + b"x" * 5000 + b"\n",
    }
    for label, text in markers.items():
        folder = "planted"
        shutil.rmtree(cli.path(folder), ignore_errors=True)
        shutil.copytree(cli.path("A"), cli.path(folder))
        with open(cli.path(folder, "payload"), "wb") as f:
            f.write(b"payload")
        with open(cli.path(folder, ".kesto-replacing"), "wb") as f:
            f.write(text)
        before = listing(cli.path(folder))
        run_table(cli, f"planted / {label}", [
            ("check refuses", ["check", "--data", folder], 2, None, re.compile(r"не из этой программы")),
            ("import refuses", import_args("B", folder), 2, b"", re.compile(r"не из этой программы")),
            ("a reader reads the pair there", ["search", "--data", folder, "-c"], 0, b"27135\n", b""),
        ])
        check(listing(cli.path(folder)) == before and pair_in(cli.path(folder)) == old, f"planted / {label}",
              f"the folder changed: {listing(cli.path(folder))}")
        for name, data in victims.items():
            check(open(os.path.join(outside, name), "rb").read() == data, f"planted / {label}", f"{name} changed")


def damaged_new_files(cli, old):
    """A marker whose new UUUU.str is damaged: check says it cannot finish, a reader reads the old pair."""
    folder = "damaged"
    shutil.rmtree(cli.path(folder), ignore_errors=True)
    shutil.copytree(cli.path("A"), cli.path(folder))
    cli.run(sample_args(folder), stop_at(5))
    temporary = [n for n in os.listdir(cli.path(folder)) if n.startswith("UUUU.str.kesto-")]
    check(len(temporary) == 1, "damaged", listing(cli.path(folder)))
    with open(cli.path(folder, temporary[0]), "r+b") as f:
        f.truncate(10)
    before = files_in(cli.path(folder))
    run_table(cli, "damaged", [
        ("check cannot finish", ["check", "--data", folder], 2, None, re.compile(r"довести до конца нельзя")),
        ("a reader falls back to the old pair", ["dump", "--data", folder], 0, cli.run(["dump", "--data", "A"])[1], b""),
    ])
    check(files_in(cli.path(folder)) == before and pair_in(cli.path(folder)) == old, "damaged",
          f"the folder changed: {listing(cli.path(folder))}")


def lower_case_names(cli, new):
    """Data files named test.ttt and uuuu.str: an interrupted write's files are removed, a replacement finished."""
    for step, expected_names in ((2, ["test.ttt", "uuuu.str"]), (6, ["test.ttt", "uuuu.str"])):
        folder = f"lower{step}"
        shutil.rmtree(cli.path(folder), ignore_errors=True)
        os.makedirs(cli.path(folder))
        for name in ("test.TTT", "UUUU.str"):
            shutil.copy(cli.path("A", name), cli.path(folder, name.lower()))
        cli.run(sample_args(folder), stop_at(step))
        code, _, err = cli.run(["check", "--data", folder])
        check(code == 0 and listing(cli.path(folder)) == expected_names, f"lower case / step {step}",
              f"exit {code}, {shown(err)}, {listing(cli.path(folder))}")
        if step == 6:
            got = {n.lower(): open(cli.path(folder, n), "rb").read() for n in os.listdir(cli.path(folder))}
            check(got == {k.lower(): v for k, v in new.items()}, "lower case / step 6", "not the new pair")


def sticky_folder(cli, old):
    """In a folder where others may write, another user's replacement is neither made nor finished for them."""
    if os.getuid() != 0:
        print("sticky folder: skipped (needs root to act as two users)")
        return
    other = pwd.getpwnam("nobody")
    folder = cli.path("sticky")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(cli.path("A"), folder)
    os.chmod(folder, 0o1777)
    for name in ("A0-records.csv", "A0-streets.csv", "B0-records.csv", "B0-streets.csv"):
        os.chmod(cli.path(name), 0o644)
    os.chmod(cli.work, 0o755)

    def as_other():
        os.setgid(other.pw_gid)
        os.setuid(other.pw_uid)

    code, _, err = cli.run(import_args("B", "sticky"), preexec=as_other)
    check(code == 2 and listing(folder) == PAIR and pair_in(folder) == old, "sticky / refused",
          f"exit {code}, {shown(err)}, {listing(folder)}")
    code, _, err = cli.run(sample_args("sticky"), stop_at(5), preexec=as_other)
    left = files_in(folder)
    check(code == STOPPED and len(left) > 2, "sticky / stopped", f"exit {code}, {shown(err)}, {left}")
    code, _, err = cli.run(["check", "--data", "sticky"])
    check(code == 2 and "другой пользователь" in err.decode() and files_in(folder) == left and pair_in(folder) == old,
          "sticky / the owner's check", f"exit {code}, {shown(err)}, {listing(folder)}")


def out_targets(cli):
    """--out replaces a regular file or a link's file, writes - to the standard output, refuses the rest."""
    os.makedirs(cli.path("outs"), exist_ok=True)
    fifo = cli.path("outs", "fifo")
    if not os.path.exists(fifo):
        os.mkfifo(fifo)
    os.makedirs(cli.path("outs", "folder"), exist_ok=True)
    refused = re.compile(r"^kesto-cli dump: --out «.*»: .*; ничего не записано\n$")
    stdout = cli.run(["dump", "--data", "A"])[1]
    cases = [
        ("a FIFO", ["dump", "--data", "A", "--out", fifo], 2, b"", refused),
        ("a folder", ["dump", "--data", "A", "--out", cli.path("outs", "folder")], 2, b"", refused),
        ("the folder's own test.TTT", ["dump", "--data", "A", "--format", "csv", "--out", cli.path("A", "test.TTT")],
         2, b"", refused),
        ("the own UUUU.str from the current folder", ["dump", "--streets", "--out", "UUUU.str"], 2, b"", refused),
        ("-", ["dump", "--data", "A", "--out", "-"], 0, stdout, b""),
    ]
    if os.getuid() == 0:
        cases.append(("a device", ["dump", "--data", "A", "--out", "/dev/null"], 2, b"", refused))
    shutil.copy(cli.path("A", "test.TTT"), cli.path("test.TTT"))
    shutil.copy(cli.path("A", "UUUU.str"), cli.path("UUUU.str"))
    run_table(cli, "--out", cases)
    check(os.path.exists("/dev/null") and not os.path.isfile("/dev/null"), "--out", "/dev/null is a file now")
    check(stat_is_fifo(fifo) and os.path.isdir(cli.path("outs", "folder")), "--out", "a FIFO or folder was replaced")
    os.remove(cli.path("test.TTT"))
    os.remove(cli.path("UUUU.str"))


def stat_is_fifo(path):
    import stat
    return stat.S_ISFIFO(os.lstat(path).st_mode)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--work", required=True)
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--seconds", type=float, default=8)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    cli = Cli(os.path.abspath(args.cli), args.emulator.split(), args.work, args.windows)
    old, new = make_pairs(cli)
    readers_during_imports(cli, args.seconds)
    two_imports_at_once(cli, 10 if cli.windows else 30)
    if not cli.windows:
        killed_then_moved(cli, old, pair_in(cli.path("B0")))
        planted_markers(cli, old)
        damaged_new_files(cli, old)
        lower_case_names(cli, pair_in(cli.path("B0")))
        sticky_folder(cli, old)
        out_targets(cli)
    if FAILURES:
        print(f"{len(FAILURES)} failures", file=sys.stderr)
        return 1
    print("all cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
