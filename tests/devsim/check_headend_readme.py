#!/usr/bin/python3
"""Every kind the simulated head-end starts (devsim/headend.py KINDS, with the boards behind
their ports) is named in the README's section on scripts/try: its hardware type and the name
the program lists it under. check_headend_readme.py <project root>"""

import os
import re
import sys


def section(readme, title):
    text = open(readme, encoding='utf-8').read()
    m = re.search(r'^## %s\n(.*?)(?=^## |\Z)' % re.escape(title), text, re.S | re.M)
    return m.group(1) if m else None


def missing(kinds, text):
    out = []
    for k in kinds:
        named = [(k['type'], k['name'])] + [(t, n) for _, t, _, n in k.get('boards', [])]
        for kind, name in named:
            if not re.search(r'\b%d\b' % kind, text):
                out.append('hardware type %d' % kind)
            if '"%s"' % name not in text:
                out.append('"%s" (%d)' % (name, kind))
    return out


def main(root):
    sys.path.insert(0, os.path.join(root, 'tests'))
    from devsim.headend import KINDS
    text = section(os.path.join(root, 'README.md'), 'Trying it without hardware')
    if text is None:
        print('README.md has no section "Trying it without hardware"')
        return 1
    # The check itself: a name taken out of the section is reported.
    for k in KINDS:
        assert missing([k], text.replace('"%s"' % k['name'], '')), k['name']
    gaps = missing(KINDS, text)
    for g in gaps:
        print('README.md, "Trying it without hardware": not named: %s' % g)
    if 'scripts/try' not in text or 'tv_utf8.xml' not in text:
        print('README.md, "Trying it without hardware": scripts/try or the XMLTV file not named')
        return 1
    return 1 if gaps else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
