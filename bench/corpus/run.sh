#!/usr/bin/env bash
# The real-world PDF corpus: every PDF that Debian's documentation packages put
# under /usr/share/doc (a handful installed for the purpose, see PACKAGES), each
# opened with its first page drawn at the viewer's zoom 1.0 and that page's text
# read, by bench_pdf_corpus (one process per file), beside MuPDF's own
# `mutool draw -r 86.4` of page 1 and `mutool draw -F txt` of page 1.
#
#   bash bench/corpus/run.sh [BUILD_DIR] [--hostile] [--runs N]
#
# Needs root for apt-get (the packages are installed once). Writes one row per file
# and run to $OUT/runs.tsv and the summary (Markdown) to $OUT/summary.md; OUT is
# /tmp/kestrova-corpus unless set. With --hostile the files are the hostile PDFs of
# the tests instead (bench_pdf_corpus --hostile writes them); mutool then runs once
# per file, bounded to 30 s and 2 GB.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Debian 12 documentation packages shipping PDFs of several kinds: LaTeX manuals
# and slides (texlive-latex-recommended-doc: beamer, KOMA-Script, hyperref...),
# very long references (r-doc-pdf: the R reference manual), texinfo manuals with
# plots (octave-doc, gnuplot-doc), vector figures (asymptote-doc), music engraving
# built of many small forms (lilypond-doc-pdf), manuals with screenshots in three
# languages and answer sheets (auto-multiple-choice-doc-pdf), a ReportLab-written
# guide (python-reportlab-doc). About 115 MB of downloads.
PACKAGES=(
  texlive-latex-recommended-doc
  r-doc-pdf
  octave-doc
  gnuplot-doc
  asymptote-doc
  lilypond-doc-pdf
  auto-multiple-choice-doc-pdf
  python-reportlab-doc
  mupdf-tools
)

BUILD=build
HOSTILE=0
RUNS=3
while [ $# -gt 0 ]; do
  case "$1" in
    --hostile) HOSTILE=1 ;;
    --runs) RUNS="$2"; shift ;;
    *) BUILD="$1" ;;
  esac
  shift
done
BENCH="$BUILD/bin/bench_pdf_corpus"
[ -x "$BENCH" ] || { echo "Build bench_pdf_corpus first: bash scripts/build.sh --target bench_pdf_corpus" >&2; exit 2; }
OUT=${OUT:-/tmp/kestrova-corpus}
FILES="$OUT/files"
rm -rf "$FILES"
mkdir -p "$FILES"

missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$HOSTILE" = 1 ]; then
  "$BENCH" --hostile "$FILES"
else
  # Compressed manuals are unpacked beside the others; names keep their package folder.
  while IFS= read -r -d '' source; do
    name=$(echo "${source#/usr/share/doc/}" | tr '/' '~')
    case "$source" in
      *.gz) gzip -dc "$source" > "$FILES/${name%.gz}" ;;
      *) cp "$source" "$FILES/$name" ;;
    esac
  done < <(find /usr/share/doc \( -name '*.pdf' -o -name '*.pdf.gz' \) -print0 | sort -z)
fi

{
  echo "# $(date -u '+%F %T UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  dpkg-query -W -f='# ${Package} ${Version}\n' "${PACKAGES[@]}"
} > "$OUT/machine.txt"

# time(1)'s figures: wall, user, system seconds and peak resident KB.
timed() {
  local limit=$1
  shift
  /usr/bin/time -o "$OUT/time.txt" -f "%e %U %S %M" timeout --foreground -s KILL "$limit" "$@" \
    > "$OUT/stdout.txt" 2> /dev/null || true
  tail -n 1 "$OUT/time.txt"
}

mutool_limit=60
mutool_runs=$RUNS
if [ "$HOSTILE" = 1 ]; then
  mutool_limit=30
  mutool_runs=1
fi
RESULT="$OUT/runs.tsv"
echo -e "file\tbytes\tside\trun\twall\tuser\tsys\tpeak_kb\tanswer" > "$RESULT"
for file in "$FILES"/*.pdf; do
  name=$(basename "$file")
  bytes=$(stat -c %s "$file")
  for run in $(seq "$RUNS"); do
    figures=$(timed 60 "$BENCH" "$file")
    echo -e "$name\t$bytes\tours\t$run\t${figures// /\\t}\t$(head -c 2000 "$OUT/stdout.txt" | tr '\n' ' ')" >> "$RESULT"
  done
  for run in $(seq "$mutool_runs"); do
    figures=$( (ulimit -v 2097152; timed "$mutool_limit" mutool draw -q -r 86.4 -c rgb -F pnm -o /dev/null "$file" 1) )
    echo -e "$name\t$bytes\tmutool_draw\t$run\t${figures// /\\t}\t" >> "$RESULT"
    figures=$( (ulimit -v 2097152; timed "$mutool_limit" mutool draw -q -F txt -o /dev/null "$file" 1) )
    echo -e "$name\t$bytes\tmutool_text\t$run\t${figures// /\\t}\t" >> "$RESULT"
  done
done

python3 bench/corpus/summarise.py "$RESULT" "$OUT/machine.txt" | tee "$OUT/summary.md"
