#!/usr/bin/env python3
"""Puts the tables that server/bench/run.sh printed into server/README.md:
each table of the output is headed by a line "### NAME"; in the README it
goes between the lines "<!-- bench NAME -->" and "<!-- /bench NAME -->",
with the output's first line (the commit and when) above it. Tables the
output does not hold, and the README's other text, stay as they are.
  server/bench/run.sh | tee bench.out; server/bench/readme_tables.py bench.out
"""
import re
import sys
from pathlib import Path

out = Path(sys.argv[1]).read_text().splitlines()
readme_path = Path(__file__).resolve().parent.parent / "README.md"
readme = readme_path.read_text()
stamp = out[0] if out and out[0].startswith("commit ") else ""

sections, name = {}, None
for line in out:
    m = re.match(r"^### (\S+)$", line)
    if m:
        name = m.group(1)
        sections[name] = []
    elif name is not None:
        sections[name].append(line)

for name, lines in sections.items():
    body = "\n".join(lines).strip()
    if not body:
        continue
    pattern = re.compile(rf"(<!-- bench {re.escape(name)} -->\n).*?(<!-- /bench {re.escape(name)} -->)", re.S)
    if not pattern.search(readme):
        print(f"readme_tables: no place for '{name}' in the README", file=sys.stderr)
        continue
    text = (f"Measured at {stamp}:\n\n" if stamp else "") + body + "\n"
    readme = pattern.sub(lambda m: m.group(1) + text + m.group(2), readme)
readme_path.write_text(readme)
