"""Summary of bench/corpus/run.sh's runs.tsv as Markdown: totals, the ratio to
mutool, the files refused or stopped, and the worst files by time and memory.

Per file and side the median of the runs is taken. "Ours, work" is what the reader
waits for inside the running program (bench_pdf_corpus's own clock from reading the
bytes to the text); "ours, process" adds the start of a process that loads Qt and
MuPDF. mutool is two processes (draw, then text), each with its own start.
"""
import statistics
import sys
from collections import defaultdict


def fields(answer):
    parts = answer.strip().split("\t")
    values = {}
    for part in parts[1:]:
        key, _, value = part.partition("=")
        values[key] = value
    return parts[0] if parts else "", parts, values


def main(path, machine):
    rows = defaultdict(lambda: defaultdict(list))
    sizes = {}
    with open(path, encoding="utf-8") as table:
        next(table)
        for line in table:
            cells = line.rstrip("\n").split("\t", 8)
            name, size, side = cells[0], int(cells[1]), cells[2]
            wall, user, system, peak = (float(c) if c else float("nan") for c in cells[4:8])
            answer = cells[8] if len(cells) > 8 else ""
            sizes[name] = size
            rows[name][side].append((wall, user + system, peak, answer))

    def median(values):
        return statistics.median(values) if values else float("nan")

    files = []
    for name, sides in rows.items():
        ours = sides["ours"]
        answers = [fields(r[3]) for r in ours]
        status = answers[-1][0] if answers else ""
        work_cpu = [float(a[2]["cpu_ms"]) / 1000 for a in answers if "cpu_ms" in a[2]]
        work_wall = [float(a[2]["wall_ms"]) / 1000 for a in answers if "wall_ms" in a[2]]
        mutool = [sides["mutool_draw"], sides["mutool_text"]]
        files.append({
            "name": name,
            "bytes": sizes[name],
            "status": status or "killed",
            "reason": answers[-1][1][1] if status == "refused" else "",
            "pages": answers[-1][2].get("pages", "") if answers else "",
            "work_cpu": median(work_cpu),
            "work_wall": median(work_wall),
            "proc_cpu": median([r[1] for r in ours]),
            "proc_wall": median([r[0] for r in ours]),
            "peak_mb": max(r[2] for r in ours) / 1024,
            "mutool_cpu": sum(median([r[1] for r in side]) for side in mutool),
            "mutool_wall": sum(median([r[0] for r in side]) for side in mutool),
            "mutool_peak_mb": max((r[2] for side in mutool for r in side), default=0) / 1024,
            "mutool_answer": "",
        })

    with open(machine, encoding="utf-8") as text:
        print("".join(f"    {line}" for line in text))
    total = {key: sum(f[key] for f in files)
             for key in ("bytes", "work_cpu", "work_wall", "proc_cpu", "proc_wall",
                         "mutool_cpu", "mutool_wall")}
    print(f"{len(files)} files, {total['bytes'] / 1e6:.1f} MB\n")
    print("| Total over the files (sum of per-file medians) | CPU | Wall |")
    print("|---|---|---|")
    print(f"| ours, work (open + page 1 drawn at 1.2 + its text) | {total['work_cpu']:.2f} s "
          f"| {total['work_wall']:.2f} s |")
    print(f"| ours, whole process (start included) | {total['proc_cpu']:.2f} s "
          f"| {total['proc_wall']:.2f} s |")
    print(f"| mutool draw -r 86.4 page 1 + mutool draw -F txt page 1 | {total['mutool_cpu']:.2f} s "
          f"| {total['mutool_wall']:.2f} s |")
    if total["mutool_cpu"] > 0:
        print(f"| ratio, work / mutool | {total['work_cpu'] / total['mutool_cpu']:.2f} "
              f"| {total['work_wall'] / total['mutool_wall']:.2f} |")
        print(f"| ratio, whole process / mutool | {total['proc_cpu'] / total['mutool_cpu']:.2f} "
              f"| {total['proc_wall'] / total['mutool_wall']:.2f} |")
    print()
    slowest = max(files, key=lambda f: f["proc_wall"])
    largest = max(files, key=lambda f: f["peak_mb"])
    print(f"Slowest file: {slowest['name']}, {slowest['proc_wall']:.2f} s wall (process). "
          f"Largest peak: {largest['name']}, {largest['peak_mb']:.0f} MB.\n")

    not_read = [f for f in files if f["status"] != "ok"]
    if not_read:
        print("| Refused or stopped | Reason | Wall | Peak |")
        print("|---|---|---|---|")
        for f in not_read:
            print(f"| {f['name']} | {f['reason'] or f['status']} | {f['proc_wall']:.2f} s "
                  f"| {f['peak_mb']:.0f} MB |")
        print()

    print("| Worst 10 by work CPU | Size | Pages | Work CPU / wall | Process wall | Peak "
          "| mutool CPU / wall / peak |")
    print("|---|---|---|---|---|---|---|")
    for f in sorted(files, key=lambda f: -f["work_cpu"])[:10]:
        print(f"| {f['name']} | {f['bytes'] / 1e6:.1f} MB | {f['pages']} "
              f"| {f['work_cpu'] * 1000:.0f} / {f['work_wall'] * 1000:.0f} ms "
              f"| {f['proc_wall']:.2f} s | {f['peak_mb']:.0f} MB "
              f"| {f['mutool_cpu'] * 1000:.0f} / {f['mutool_wall'] * 1000:.0f} ms "
              f"/ {f['mutool_peak_mb']:.0f} MB |")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
