#!/usr/bin/env python3
"""The replacement of test.TTT and UUUU.str by sample and import, killed at
each of its steps: after the next run the pair is always the old one or always
the new one, byte for byte, and nothing of the interrupted run is left.

    replacement_test.py --cli PATH --work DIR [--emulator RUNNER] [--windows]
"""
import argparse
import grp
import os
import re
import resource
import shutil
import signal
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cli_process_test import FAILURES, Cli, check, contents, listing, run_table, shown  # noqa: E402

STOPPED = 86  # the exit code of a run the test hook stopped
# step: what the run has done when it stops there; the last step before the renames is 4.
STEPS = {
    1: "test.TTT half written",
    2: "test.TTT written",
    3: "UUUU.str written",
    4: "marker written, not in place",
    5: "marker in place",
    6: "test.TTT renamed",
    7: "UUUU.str renamed",
    8: "folder flushed, marker not removed",
}
FINISHED = "замена test.TTT и UUUU.str, прерванная в прошлый раз, завершена: оба файла новые"
UNDONE = re.compile(r"запись test\.TTT и UUUU\.str, прерванная в прошлый раз до замены, отменена: оба файла "
                    r"прежние, временных файлов удалено: \d+")


def stop_at(step):
    return {"LC_ALL": "C.UTF-8", "KESTO_TEST_STOP_AT_STEP": str(step)}


def killed_at_each_step(cli, old, new):
    steps = [3, 6] if cli.windows else list(STEPS)
    for step in steps:
        where = f"step {step} ({STEPS[step]})"
        folder = f"killed{step}"
        shutil.rmtree(cli.path(folder), ignore_errors=True)
        run_table(cli, where, [("the old pair", ["sample", "--out", folder], 0, b"", b""),
                               ("stopped", ["sample", "--out", folder, "--seed", "2", "--force"], STOPPED, b"", b"",
                                stop_at(step))])
        now = contents(cli.path(folder))
        if step == 6:
            check(now["test.TTT"] == new["test.TTT"] and now["UUUU.str"] == old["UUUU.str"], where,
                  "the run did not stop between the renames")
        code, _, err = cli.run(["check", "--data", folder])
        message = err.decode()
        if step >= 5:
            check(code == 0 and message.endswith(f"» {FINISHED}\n"), where, f"exit {code}, {shown(err)}")
        else:
            check(code == 0 and UNDONE.search(message), where, f"exit {code}, {shown(err)}")
        expected = new if step >= 5 else old
        check(contents(cli.path(folder)) == expected, where,
              f"after check the folder holds {listing(cli.path(folder))}, not the {'new' if step >= 5 else 'old'} pair")
        code, _, err = cli.run(["check", "--data", folder])
        check(code == 0 and err == b"", where, f"a second check: exit {code}, {shown(err)}")

    # sample and import finish an interrupted replacement too, before they look at the folder.
    for command, args, code, rest in [
        ("sample", ["--seed", "3", "--force"], 0, ""),
        ("import", ["--records", "records.csv", "--streets", "streets.csv"], 2,
         r"\nkesto-cli import: в «.*» уже есть test\.TTT и UUUU\.str; ничего не изменено\. Заменить: --force"),
    ]:
        folder = f"next-{command}"
        shutil.rmtree(cli.path(folder), ignore_errors=True)
        run_table(cli, f"next run {command}", [
            ("the old pair", ["sample", "--out", folder], 0, b"", b""),
            ("stopped", ["sample", "--out", folder, "--seed", "2", "--force"], STOPPED, b"", b"", stop_at(6)),
            ("finishes it", [command, "--out", folder, *args], code, b"",
             re.compile(rf"^kesto-cli {command}: в «.*» {re.escape(FINISHED)}{rest}\n$")),
        ])
        if command == "import":
            check(contents(cli.path(folder)) == new, "next run import", "the pair is not the new one")


def kept_as_they_were(cli, new):
    """A symbolic link stays one, mode and group stay, a refusal leaves no folder."""
    os.makedirs(cli.path("real"), exist_ok=True)
    os.makedirs(cli.path("linked"), exist_ok=True)
    run_table(cli, "link", [("real files", ["sample", "--out", "real"], 0, b"", b"")])
    os.symlink(os.path.join("..", "real", "test.TTT"), cli.path("linked", "test.TTT"))
    os.symlink(os.path.join("..", "real", "UUUU.str"), cli.path("linked", "UUUU.str"))
    run_table(cli, "link", [
        ("stopped", ["sample", "--out", "linked", "--seed", "2", "--force"], STOPPED, b"", b"", stop_at(2)),
        ("the temporary file beside the target removed", ["check", "--data", "linked"], 0, None, UNDONE),
        ("replaced", ["sample", "--out", "linked", "--seed", "2", "--force"], 0, b"", b""),
    ])
    check(os.path.islink(cli.path("linked", "test.TTT")) and os.path.islink(cli.path("linked", "UUUU.str")),
          "link", "a link was replaced by a file")
    check(contents(cli.path("real")) == new, "link", f"the targets are not the new pair: {listing(cli.path('real'))}")

    run_table(cli, "mode", [("files", ["sample", "--out", "mode"], 0, b"", b"")])
    group = grp.getgrnam("nogroup").gr_gid if os.getuid() == 0 else os.getgid()
    for name in ("test.TTT", "UUUU.str"):
        os.chmod(cli.path("mode", name), 0o640)
        os.chown(cli.path("mode", name), -1, group)
    run_table(cli, "mode", [("replaced", ["sample", "--out", "mode", "--seed", "2", "--force"], 0, b"", b"")])
    for name in ("test.TTT", "UUUU.str"):
        info = os.stat(cli.path("mode", name))
        check(stat.S_IMODE(info.st_mode) == 0o640 and info.st_gid == group, f"mode / {name}",
              f"mode {oct(stat.S_IMODE(info.st_mode))}, group {info.st_gid}")

    # A write that fails leaves no folder it made.
    def small_files():
        resource.setrlimit(resource.RLIMIT_FSIZE, (100000, 100000))
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

    code, _, err = cli.run(["sample", "--out", "fresh/a/b"], preexec=small_files)
    check(code == 2 and not os.path.exists(cli.path("fresh")), "a failed write into new folders",
          f"exit {code}, {shown(err)}, {os.path.exists(cli.path('fresh'))}")

    # Temporary files of a writer still running are not touched; older ones go.
    run_table(cli, "others' files", [("files", ["sample", "--out", "others"], 0, b"", b"")])
    live = f"test.TTT.kesto-{os.getpid()}-1.tmp"
    for name in (live, "UUUU.str.kesto-12345.tmp"):
        with open(cli.path("others", name), "wb") as f:
            f.write(b"part")
    run_table(cli, "others' files", [("check", ["check", "--data", "others"], 0, None,
                                      re.compile(r"временных файлов удалено: 1\n$"))])
    check(listing(cli.path("others")) == sorted(["UUUU.str", live, "test.TTT"]), "others' files", listing(cli.path("others")))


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
    run_table(cli, "setup", [("old", ["sample", "--out", "old"], 0, b"", b""),
                             ("new", ["sample", "--out", "new", "--seed", "2"], 0, b"", b"")])
    old, new = contents(cli.path("old")), contents(cli.path("new"))
    for what in ("records.csv", "streets.csv"):
        extra = ["--streets"] if what == "streets.csv" else []
        with open(cli.path(what), "wb") as f:
            f.write(cli.run(["dump", "--data", "new", "--format", "csv", *extra])[1])
    killed_at_each_step(cli, old, new)
    if not cli.windows:
        kept_as_they_were(cli, new)
    if FAILURES:
        print(f"{len(FAILURES)} failures", file=sys.stderr)
        return 1
    print("all cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
