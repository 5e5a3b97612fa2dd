#!/usr/bin/env python3
"""Writes bench/filters-corpus.txt: request cases for bench_filters, one a
line as "type<TAB>page URL<TAB>request URL". Made once from the installed
lists (no network) with a fixed seed, so the file stays the same; run again
only to make a new corpus."""
import random
import re
import sys
from pathlib import Path

BASE = Path("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties")
LISTS = [BASE / "easylist/easylist.txt", BASE / "easylist/easyprivacy.txt"]
MALWARE = BASE / "urlhaus-filter/urlhaus-filter-online.txt"
COUNT = 12000

rng = random.Random(20261213)
TYPES = ["script"] * 30 + ["image"] * 30 + ["stylesheet"] * 8 + ["xmlhttprequest"] * 12 + \
    ["subdocument"] * 5 + ["font"] * 4 + ["media"] * 3 + ["ping"] * 2 + ["other"] * 3 + \
    ["document"] * 2 + ["websocket"]
PAGES = ["news.example.com", "www.example.org", "blog.example.net", "shop.example.co.uk",
         "forum.example.de", "video.example.tv", "mail.example.com", "recipes.example.org"]
PATHS = ["/static/js/app.3f9a1c.js", "/assets/css/site.css", "/images/photo-1024.jpg",
         "/api/v1/items?page=2&sort=new", "/fonts/roboto-regular.woff2", "/favicon.ico",
         "/media/clip-720p.mp4", "/index.html", "/search?q=psalm+23", "/user/42/profile",
         "/wp-content/themes/light/style.css", "/cdn-cgi/scripts/main.min.js"]
OWN = ["cdn.example.com", "static.example.org", "img.example.net", "api.example.com",
       "fonts.example.org", "assets.example.co.uk"]


def filters(path):
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        if line and not line.startswith(("!", "[")) and "#" not in line:
            yield line


hosts, exception_hosts, fragments, exceptions = [], [], [], []
for path in LISTS:
    for line in filters(path):
        body = line[2:] if line.startswith("@@") else line
        pattern = body.split("$", 1)[0]
        m = re.fullmatch(r"\|\|([a-z0-9.-]+)\^?", pattern)
        if m:
            (exception_hosts if line.startswith("@@") else hosts).append(m.group(1))
        # An exception for a page: (page domain, request URL, type) that it
        # is written for, whether or not a blocking filter covers it too.
        e = re.fullmatch(r"@@\|\|([a-z0-9.-]+)(/[A-Za-z0-9_./*^=?&-]*)?\$(.*)", line)
        if e:
            opts = e.group(3).split(",")
            doms = [o[7:] for o in opts if o.startswith("domain=")]
            kinds = [o for o in opts if o in TYPES]
            if doms and "*" not in doms[0]:
                page_domains = [d for d in doms[0].split("|") if not d.startswith("~")]
                if page_domains:
                    exceptions.append((page_domains, e.group(1), e.group(2) or "/", kinds or ["script"]))
        if not line.startswith("@@") and not pattern.startswith(("|", "/")) and len(pattern) > 4 \
                and re.fullmatch(r"[A-Za-z0-9_./*^=?&-]+", pattern):
            fragments.append(pattern)
        elif not line.startswith("@@") and pattern.startswith("/") and not pattern.endswith("/") \
                and re.fullmatch(r"[A-Za-z0-9_./*^=?&-]+", pattern):
            fragments.append(pattern)
malware = [l.split("$")[0].lstrip("|").rstrip("^") for l in filters(MALWARE)]
if not hosts or not fragments:
    sys.exit("the lists are not installed")


def concrete(fragment):
    # A URL piece that the fragment's wildcards and separators accept.
    return fragment.replace("*", "x1").replace("^", "/")


lines = []
for _ in range(COUNT):
    page = "https://" + rng.choice(PAGES) + rng.choice(["/", "/article/2026/12/13/story.html"])
    kind = rng.random()
    if kind < 0.40:
        host = rng.choice(OWN + [page.split("/")[2]])
        url = "https://" + host + rng.choice(PATHS)
    elif kind < 0.65:
        url = "https://" + rng.choice(["", "www.", "cdn."]) + rng.choice(hosts) + rng.choice(PATHS)
    elif kind < 0.85:
        piece = concrete(rng.choice(fragments))
        if not piece.startswith("/"):
            piece = "/" + piece
        url = "https://" + rng.choice(OWN) + piece
    elif kind < 0.90:
        url = "https://" + rng.choice(exception_hosts) + rng.choice(PATHS)
    elif kind < 0.95:
        domains, host, path, kinds = rng.choice(exceptions)
        page = "https://www." + rng.choice(domains) + "/"
        lines.append(f"{rng.choice(kinds)}\t{page}\thttps://{host}{concrete(path)}")
        continue
    else:
        url = "http://" + rng.choice(malware)
        if "/" not in url[7:]:
            url += rng.choice(PATHS)
    lines.append(f"{rng.choice(TYPES)}\t{page}\t{url}")

out = Path(__file__).with_name("filters-corpus.txt")
out.write_text("\n".join(lines) + "\n", encoding="utf-8")
print(f"{len(lines)} cases written to {out}")
