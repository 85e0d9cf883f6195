#!/usr/bin/env bash
# Builds the program's help from the UTF-8 sources beside this script.
#
#   help/build.sh PICTURES_DIR OUT_DIR
#
# PICTURES_DIR holds the screenshots (NAME.png) the topics show as images/NAME.png; a
# picture kept as NAME.bmp (the Windows screens test keeps BMPs) is converted to NAME.png
# with ImageMagick's convert.
# Makes OUT_DIR/kestrovinconfig.chm and leaves the UTF-8 topics with their pictures in
# OUT_DIR/html/ for reading in a browser.
#
# Inside the CHM every topic, the contents, the index, the style sheet and the project are
# windows-1251: the Windows help viewer reads the contents and the index in the system's
# ANSI code page (and the title from the project), so all of them are converted, and each
# page's <meta charset="utf-8"> becomes <meta charset="windows-1251"> with the same
# Content-Type beside it.
set -euo pipefail

prog=$(basename "$0")
die() {
    printf '%s: %s\n' "$prog" "$*" >&2
    exit 1
}

if [[ $# -ne 2 ]]; then
    printf 'Usage: %s PICTURES_DIR OUT_DIR\n' "$prog" >&2
    exit 2
fi
pictures=$1
out=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=kestrovinconfig.hhp
chm=kestrovinconfig.chm

[[ -d $pictures ]] || die "no pictures directory: $pictures"
[[ -n $out ]] || die "the output directory is empty"
for tool in chmcmd iconv sed grep; do
    command -v "$tool" >/dev/null || die "$tool is not installed (chmcmd: apt-get install fp-utils)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrovin-help.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/src
chmdir=$work/chm
mkdir -p "$src" "$chmdir/images"

# 1. The sources: topics, style sheet, contents, index and project.
shopt -s nullglob
sources=("$here"/*.html "$here"/*.css "$here"/*.hhc "$here"/*.hhk "$here/$project")
shopt -u nullglob
[[ -f $here/$project ]] || die "no project file: $here/$project"
cp -- "${sources[@]}" "$src/"

# 2. The pictures: every one a topic or the project names must be in PICTURES_DIR. All of
#    its PNGs (and its BMPs, as PNGs) go to the compiler's images/; the pages show (and the
#    CHM holds) the named ones.
mapfile -t wanted < <(
    {
        grep -ohE '(src|href)="images/[^"#?]+"' "$src"/*.html | sed -E 's/^[a-z]+="images\/(.*)"$/\1/'
        sed -nE 's/^images[\\/]([^[:space:]]+)[[:space:]]*$/\1/p' "$src/$project" | tr -d '\r'
    } | sort -u
)
shopt -s nullglob
pngs=("$pictures"/*.png)
bmps=("$pictures"/*.bmp)
shopt -u nullglob
[[ ${#pngs[@]} -gt 0 || ${#bmps[@]} -gt 0 ]] || die "no .png or .bmp pictures in $pictures"
[[ ${#pngs[@]} -eq 0 ]] || cp -- "${pngs[@]}" "$chmdir/images/"
for bmp in "${bmps[@]}"; do
    name=$(basename "$bmp" .bmp)
    [[ -f $pictures/$name.png ]] && continue
    command -v convert >/dev/null ||
        die "convert is not installed (apt-get install imagemagick): $bmp cannot become $name.png"
    # No time stamps inside: the same screen makes the same file.
    convert "$bmp" -strip -define png:exclude-chunks=date,time "$chmdir/images/$name.png" ||
        die "$bmp cannot be converted to PNG"
done
missing=()
for name in "${wanted[@]}"; do
    [[ -f $chmdir/images/$name ]] || missing+=("$name")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    die "pictures missing from $pictures: ${missing[*]}"
fi

# 3. The CHM's copy in windows-1251.
meta_utf8='<meta charset="utf-8">'
# Both forms: the first is what the page said, the second what older viewers look for.
meta_1251='<meta charset="windows-1251"><meta http-equiv="Content-Type" content="text/html; charset=windows-1251">'
for file in "$src"/*; do
    name=$(basename "$file")
    case $name in
        *.html | *.hhc | *.hhk)
            grep -qiF "$meta_utf8" "$file" || die "$name has no $meta_utf8"
            ;;
    esac
    iconv -f UTF-8 -t WINDOWS-1251 "$file" >"$chmdir/$name" ||
        die "$name cannot be converted to windows-1251"
    case $name in
        *.html | *.hhc | *.hhk)
            sed -i "s|<meta charset=\"utf-8\">|$meta_1251|I" "$chmdir/$name"
            ;;
        *.css)
            sed -i 's|@charset "utf-8";|@charset "windows-1251";|I' "$chmdir/$name"
            ;;
    esac
done

# 4. Every file the project lists must be there.
while IFS= read -r entry; do
    [[ -f $chmdir/${entry//\\//} ]] || die "$project lists $entry, which is not there"
done < <(sed -n '/^\[FILES\]/,/^\[/{/^\[/d;/^[[:space:]]*$/d;p}' "$chmdir/$project" | tr -d '\r')

# 5. The CHM. chmcmd exits 0 even on broken links and anchors: its report decides.
log=$work/chmcmd.log
if ! (cd "$chmdir" && chmcmd "$project") >"$log" 2>&1; then
    cat "$log" >&2
    die "chmcmd failed"
fi
if grep -qE '^(Error|Warning)' "$log"; then
    cat "$log" >&2
    die "chmcmd reported problems (above)"
fi
[[ -s $chmdir/$chm ]] || {
    cat "$log" >&2
    die "chmcmd made no $chm"
}

# 6. The results: the CHM, and the UTF-8 topics with their pictures.
mkdir -p "$out"
cp -- "$chmdir/$chm" "$out/$chm.tmp"
mv -f -- "$out/$chm.tmp" "$out/$chm"
rm -rf -- "$out/html"
mkdir -p "$out/html/images"
cp -- "$src"/*.html "$src"/*.css "$out/html/"
for name in "${wanted[@]}"; do
    cp -- "$chmdir/images/$name" "$out/html/images/"
done

printf '%s: made %s and %s\n' "$prog" "$out/$chm" "$out/html/"
