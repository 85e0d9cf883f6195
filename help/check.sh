#!/usr/bin/env bash
# Checks a built help file.
#
#   help/check.sh CHM [HTML_DIR]
#
# Lists the CHM with chmls and checks that it holds every topic, every picture, the style
# sheet, the contents and the index; that every local link of every topic, of the contents
# and of the index (href, src, the sitemaps' Local) names a file inside the CHM, and an
# anchor that file has; and that the pages inside are windows-1251. With HTML_DIR (the
# UTF-8 pages build.sh leaves in OUT_DIR/html) its pages and pictures are expected inside
# as well, and their links are checked too. Prints what is wrong and exits 1; else 0.
set -euo pipefail

prog=$(basename "$0")
if [[ $# -lt 1 || $# -gt 2 ]]; then
    printf 'Usage: %s CHM [HTML_DIR]\n' "$prog" >&2
    exit 2
fi
chm=$1
html_dir=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

for tool in chmls python3; do
    command -v "$tool" >/dev/null || {
        printf '%s: %s is not installed\n' "$prog" "$tool" >&2
        exit 1
    }
done
[[ -f $chm ]] || {
    printf '%s: no such file: %s\n' "$prog" "$chm" >&2
    exit 1
}
if [[ -n $html_dir && ! -d $html_dir ]]; then
    printf '%s: no such directory: %s\n' "$prog" "$html_dir" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrovin-help-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

# What the CHM holds, as chmls lists it, and its files to read the links from.
if ! chmls -n list "$chm" >"$work/list.txt" 2>"$work/chmls.err"; then
    cat "$work/chmls.err" >&2
    printf '%s: chmls cannot list %s\n' "$prog" "$chm" >&2
    exit 1
fi
if ! chmls extractall "$chm" "$work/extracted" >/dev/null 2>"$work/chmls.err"; then
    cat "$work/chmls.err" >&2
    printf '%s: chmls cannot extract %s\n' "$prog" "$chm" >&2
    exit 1
fi

python3 - "$work/list.txt" "$work/extracted" "$here/kestrovinconfig.hhp" "$html_dir" <<'PY'
import html.parser
import os
import posixpath
import re
import sys
import urllib.parse

list_file, extracted, project, html_dir = sys.argv[1:5]

inside = set()
with open(list_file, encoding="latin-1") as f:
    for line in f:
        line = line.rstrip("\r\n")
        if line.startswith("/") and not line.endswith("/"):
            inside.add(line[1:])
print("The CHM holds %d files." % len(inside))

problems = []


def problem(text):
    problems.append(text)


# What must be inside: the project's options and files, and the pages of HTML_DIR.
options, listed = {}, []
section = None
with open(project, encoding="utf-8") as f:
    for raw in f:
        line = raw.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1].upper()
        elif line and section == "OPTIONS" and "=" in line:
            key, value = line.split("=", 1)
            options[key.strip().lower()] = value.strip()
        elif line and section == "FILES":
            listed.append(line.replace("\\", "/"))

expected = {}
for key, what in (("contents file", "the contents"), ("index file", "the index"),
                  ("default topic", "the default topic")):
    if key in options:
        expected[options[key]] = what
    else:
        problem("the project names no %s" % key)
for name in listed:
    expected.setdefault(name, "a file of the project")


class Links(html.parser.HTMLParser):
    """The local links of a page (href, src, sitemap Local) and the anchors it defines."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.anchors, self.charset = [], set(), None
        self.param = None

    def handle_starttag(self, tag, attrs):
        a = {k.lower(): (v or "") for k, v in attrs}
        for key in ("id", "name"):
            if key in a and tag != "param" and tag != "meta":
                self.anchors.add(a[key])
        for key in ("href", "src"):
            if key in a:
                self.links.append((tag, key, a[key]))
        if tag == "param" and a.get("name", "").lower() == "local":
            self.links.append((tag, "Local", a.get("value", "")))
        if tag == "meta":
            if "charset" in a:
                self.charset = a["charset"].lower()
            elif a.get("http-equiv", "").lower() == "content-type":
                m = re.search(r"charset=([\w-]+)", a.get("content", ""), re.I)
                if m:
                    self.charset = m.group(1).lower()


def parse(path, encoding):
    parser = Links()
    with open(path, encoding=encoding, errors="strict") as f:
        parser.feed(f.read())
    return parser


def is_local(url):
    scheme = urllib.parse.urlsplit(url).scheme.lower()
    return url != "" and scheme == "" and not url.startswith("//")


def check_links(label, base_dir, rel, parser, anchors_of):
    for tag, attr, url in parser.links:
        if not is_local(url):
            continue
        parts = urllib.parse.urlsplit(url)
        target = rel if parts.path == "" else posixpath.normpath(
            posixpath.join(posixpath.dirname(rel), urllib.parse.unquote(parts.path)))
        if target not in inside:
            problem("%s: <%s %s=\"%s\"> names %s, which is not in the CHM" % (label, tag, attr, url, target))
            continue
        if parts.fragment:
            anchors = anchors_of(target)
            if anchors is not None and parts.fragment not in anchors:
                problem("%s: <%s %s=\"%s\">: %s has no anchor \"%s\"" % (label, tag, attr, url, target,
                                                                         parts.fragment))


# The pages inside the CHM: windows-1251, and their links.
chm_pages = sorted(n for n in inside if n.endswith((".html", ".htm", ".hhc", ".hhk")))
parsed = {}


def chm_anchors(name):
    if not name.endswith((".html", ".htm")):
        return None
    if name not in parsed:
        try:
            parsed[name] = parse(os.path.join(extracted, name), "cp1251")
        except (OSError, UnicodeDecodeError):
            return None  # reported with the page itself
    return parsed[name].anchors


for name in chm_pages:
    try:
        page = parse(os.path.join(extracted, name), "cp1251")
    except (OSError, UnicodeDecodeError) as e:
        problem("%s in the CHM cannot be read: %s" % (name, e))
        continue
    parsed[name] = page
    if page.charset != "windows-1251":
        problem("%s in the CHM declares the charset %s, not windows-1251" % (name, page.charset))
    check_links("CHM " + name, extracted, name, page, chm_anchors)

# The pages of HTML_DIR: all of them and their pictures inside, and their links.
if html_dir:
    for root, _dirs, files in os.walk(html_dir):
        for file in files:
            rel = os.path.relpath(os.path.join(root, file), html_dir).replace(os.sep, "/")
            if rel.endswith((".html", ".htm", ".css", ".png", ".gif", ".jpg")):
                expected.setdefault(rel, "a file of " + html_dir)
    for rel in sorted(n for n in expected if n.endswith((".html", ".htm"))):
        path = os.path.join(html_dir, rel)
        if not os.path.isfile(path):
            continue
        try:
            page = parse(path, "utf-8")
        except (OSError, UnicodeDecodeError) as e:
            problem("%s cannot be read as UTF-8: %s" % (path, e))
            continue
        check_links(path, html_dir, rel, page, chm_anchors)

# Every topic of the project and every picture its pages show.
for rel, page in list(parsed.items()):
    for tag, attr, url in page.links:
        if is_local(url) and tag == "img":
            target = posixpath.normpath(posixpath.join(posixpath.dirname(rel), urllib.parse.urlsplit(url).path))
            expected.setdefault(target, "a picture of " + rel)

for name, what in sorted(expected.items()):
    if name not in inside:
        problem("%s (%s) is not in the CHM" % (name, what))

topics = sorted(n for n in inside if n.endswith((".html", ".htm")))
pictures = sorted(n for n in inside if n.endswith(".png"))
print("Topics: %d, pictures: %d, contents: %s, index: %s." % (
    len(topics), len(pictures), options.get("contents file", "-"), options.get("index file", "-")))
if problems:
    for text in problems:
        print("PROBLEM: " + text)
    print("%d problem(s)." % len(problems))
    sys.exit(1)
print("No problems: every topic, picture, the contents and the index are inside, and no link is broken.")
PY
