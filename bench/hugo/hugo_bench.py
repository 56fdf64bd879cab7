#!/usr/bin/env python3
"""The site build benchmark's other side: the same site written for hugo, and hugo's build timed.

    hugo_bench.py CONTENT.json SITE_DIR [OUT_DIR]

CONTENT.json is what `zanvo_make_bench_site FOLDER PAGES LANGS CONTENT.json` writes: the same
pages, paragraphs, sections and languages as our bench site. The script writes a hugo site of
its own making into SITE_DIR (a minimal layout: baseof, single and list templates, a menu of the
sections, sitemap and one RSS feed per language), then builds it with GOMAXPROCS=1 and with
hugo's default, and prints "key: value" lines per run. Only the standard library is used.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

BASEOF = """<!DOCTYPE html>
<html lang="{{ .Site.Language.Lang }}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{ .Title }} - {{ .Site.Title }}</title>
{{ range .AlternativeOutputFormats -}}
<link rel="{{ .Rel }}" type="{{ .MediaType.Type }}" href="{{ .Permalink }}">
{{ end -}}
</head>
<body>
<header>
<a href="{{ .Site.Home.RelPermalink }}">{{ .Site.Title }}</a>
<ul id="mainmenu" class="nav">
{{ $current := . }}{{ range .Site.Menus.main -}}
<li{{ if $current.IsMenuCurrent "main" . }} class="active"{{ end }}><a href="{{ .URL }}">{{ .Name }}</a></li>
{{ end -}}
</ul>
{{ if .IsTranslated }}<ul class="langs">{{ range .Translations }}<li><a href="{{ .RelPermalink }}">{{ .Language.Lang }}</a></li>{{ end }}</ul>{{ end }}
</header>
<main>
{{ block "main" . }}{{ end }}
</main>
<footer>{{ .Site.Title }}</footer>
</body>
</html>
"""

SINGLE = """{{ define "main" }}
<article>
<h1>{{ .Title }}</h1>
{{ .Content }}
</article>
{{ end }}
"""

LIST = """{{ define "main" }}
<h1>{{ .Title }}</h1>
{{ .Content }}
<ul class="pages">
{{ range .Pages -}}
<li><a href="{{ .RelPermalink }}">{{ .Title }}</a><p>{{ .Summary }}</p></li>
{{ end -}}
</ul>
{{ end }}
"""


def toml_string(text):
    return json.dumps(text, ensure_ascii=False)


def front_matter(fields):
    lines = ["+++"]
    for key, value in fields:
        lines.append("%s = %s" % (key, value))
    lines.append("+++")
    return "\n".join(lines) + "\n"


def write_file(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_site(content, site_dir):
    """Writes the hugo site of the content into site_dir (emptied first)."""
    if os.path.exists(site_dir):
        shutil.rmtree(site_dir)
    languages = content["languages"]
    multilingual = len(languages) > 1
    config = [
        "baseURL = %s" % toml_string(content["baseURL"] + "/"),
        "title = %s" % toml_string(content["title"]),
        "defaultContentLanguage = %s" % toml_string(languages[0]),
        # Our site has no tags or categories; the feed is the site's, not one per section.
        'disableKinds = ["taxonomy", "term"]',
        "[outputs]",
        'home = ["HTML", "RSS"]',
        'section = ["HTML"]',
        "[sitemap]",
        'changefreq = ""',
        "priority = 0.5",
    ]
    if multilingual:
        config.append("[languages]")
        for weight, lang in enumerate(languages, 1):
            config += [
                "[languages.%s]" % lang,
                "weight = %d" % weight,
                'contentDir = "content/%s"' % lang,
                "title = %s" % toml_string(content["title"]),
            ]
    write_file(os.path.join(site_dir, "config.toml"), "\n".join(config) + "\n")
    layouts = os.path.join(site_dir, "layouts", "_default")
    write_file(os.path.join(layouts, "baseof.html"), BASEOF)
    write_file(os.path.join(layouts, "single.html"), SINGLE)
    write_file(os.path.join(layouts, "list.html"), LIST)

    for li, lang in enumerate(languages):
        root = os.path.join(site_dir, "content", lang) if multilingual else os.path.join(
            site_dir, "content")
        home = content["home"]
        write_file(
            os.path.join(root, "_index.md"),
            front_matter([("title", toml_string(home["titles"][li]))]) + "\n" +
            "\n\n".join(home["paragraphs"][li]) + "\n")
        for si, names in enumerate(content["sections"]):
            write_file(
                os.path.join(root, "section-%d" % (si + 1), "_index.md"),
                front_matter([("title", toml_string(names[li])), ("menu", '"main"'),
                              ("weight", str(si + 1))]))
        for pi, page in enumerate(content["pages"]):
            paragraphs = page["paragraphs"][li]
            write_file(
                os.path.join(root, "section-%d" % (page["section"] + 1), "page-%d.md" % (pi + 1)),
                front_matter([("title", toml_string(page["titles"][li])),
                              ("linkTitle", toml_string(page["names"][li])),
                              ("weight", str(pi + 1))]) + "\n" + "\n\n".join(paragraphs) + "\n")


def measure_tree(folder):
    files = size = pages = 0
    for dirpath, _dirs, names in os.walk(folder):
        for name in names:
            files += 1
            size += os.path.getsize(os.path.join(dirpath, name))
            if name.endswith(".html"):
                pages += 1
    return files, size, pages


def run_hugo(site_dir, out_dir, gomaxprocs=None, hugo="hugo"):
    """Builds the site into out_dir (emptied first); returns the figures of the run."""
    if os.path.exists(out_dir):
        shutil.rmtree(out_dir)
    env = dict(os.environ)
    env.pop("GOMAXPROCS", None)
    if gomaxprocs:
        env["GOMAXPROCS"] = str(gomaxprocs)
    with tempfile.NamedTemporaryFile("r", suffix=".time") as timing:
        # hugo's own cache and resources stay out of the user's home.
        cache = os.path.join(os.path.dirname(os.path.abspath(out_dir)), "hugo-cache")
        command = ["/usr/bin/time", "-f", "%e %U %S %M", "-o", timing.name, hugo, "--quiet",
                   "--source", site_dir, "--destination", os.path.abspath(out_dir),
                   "--cacheDir", cache]
        done = subprocess.run(command, env=env, capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError("hugo failed (%d): %s%s" % (done.returncode, done.stdout,
                                                            done.stderr))
        wall, user, system, rss = timing.read().split()[-4:]
    files, size, pages = measure_tree(out_dir)
    wall = float(wall)
    return {
        "gomaxprocs": gomaxprocs or "default",
        "wall_s": wall,
        "user_s": float(user),
        "sys_s": float(system),
        "cpu_s": float(user) + float(system),
        "pages": pages,
        "pages/s": pages / wall if wall > 0 else 0.0,
        "peak_rss_kib": int(rss),
        "files": files,
        "bytes": size,
    }


def hugo_version(hugo="hugo"):
    done = subprocess.run([hugo, "version"], capture_output=True, text=True)
    return done.stdout.strip()


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        content = json.load(f)
    site_dir = argv[2]
    out_dir = argv[3] if len(argv) == 4 else os.path.join(site_dir, "public")
    write_site(content, site_dir)
    print("hugo: %s" % hugo_version())
    for gomaxprocs in (1, None):
        figures = run_hugo(site_dir, out_dir, gomaxprocs)
        for key, value in figures.items():
            print("%s: %s" % (key, "%.3f" % value if isinstance(value, float) else value))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
