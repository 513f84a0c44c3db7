#!/usr/bin/env python3
"""Fails when two test sources that share an executable define the same name outside an
anonymous namespace (a class, struct, enum, union or function at namespace scope).

The test cases of a folder are linked into one executable (tests/CMakeLists.txt); two inline
definitions of one name there would silently become one, and one of the tests would run the
other's code. Helpers belong in an anonymous namespace, shared ones in tests/support.

Usage: merged_names.py <tests dir> [<source> ...]: with sources, only those are compared
(the ones the build merges); without, every tests/<folder>/**/test_*.cpp by folder.
"""
import collections
import os
import re
import sys


def strip(text):
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    text = re.sub(r'R"(\w*)\((.*?)\)\1"', '""', text, flags=re.S)
    text = re.sub(r'"(\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(\\.|[^'\\\n])*'", "''", text)
    return re.sub(r'^\s*#[^\n]*', '', text, flags=re.M)


TOKEN = re.compile(r'namespace\s*(\w*)\s*\{|\{|\}|'
                   r'\b(class|struct|enum(?:\s+class)?|union)\s+(\w+)\s*(?:final\s*)?[:{]')
FUNCTION = re.compile(r'([\w:~]+)\s*\([^;{}]*\)\s*(?:const)?\s*(?:noexcept)?\s*$')


def definitions(path):
    """Names defined at namespace scope outside anonymous namespaces."""
    text = strip(open(path, encoding='utf-8', errors='replace').read())
    scopes = []  # 'named', 'anonymous' or 'block'
    found = []
    last = 0
    for m in TOKEN.finditer(text):
        token = m.group(0)
        visible = all(s == 'named' for s in scopes)
        if token.startswith('namespace'):
            scopes.append('named' if m.group(1) else 'anonymous')
        elif token == '{':
            if visible:
                line = text[last:m.start()].split('\n')
                f = FUNCTION.search('\n'.join(line[-3:]))
                if f and not re.search(r'\bstatic\b', text[last:m.start()]) and \
                        f.group(1) not in ('if', 'for', 'while', 'switch', 'catch', 'return'):
                    found.append(f.group(1))
            scopes.append('block')
        elif token == '}':
            if scopes:
                scopes.pop()
        else:
            if visible:
                found.append(m.group(3))
            if token.endswith('{'):
                scopes.append('block')
        last = m.end()
    return [n for n in found if n != 'main']


def clashes(groups):
    faults = []
    for group, sources in sorted(groups.items()):
        owners = collections.defaultdict(list)
        for src in sources:
            for name in sorted(set(definitions(src))):
                owners[name].append(src)
        for name, where in sorted(owners.items()):
            if len(where) > 1:
                faults.append(f'{group}: {name} is defined in ' + ', '.join(where))
    return faults


def main(argv):
    tests = os.path.abspath(argv[1])
    if len(argv) > 2:
        groups = {'merged': [os.path.abspath(s) for s in argv[2:]]}
    else:
        groups = collections.defaultdict(list)
        for folder in sorted(os.listdir(tests)):
            for dirpath, _, files in os.walk(os.path.join(tests, folder)):
                for f in files:
                    if f.startswith('test_') and f.endswith('.cpp'):
                        rel = os.path.relpath(dirpath, tests).replace(os.sep, '/')
                        groups[rel].append(os.path.join(dirpath, f))
    faults = clashes(groups)
    for fault in faults:
        print(fault)
    if faults:
        print(f'merged_names: {len(faults)} names defined twice in one test executable')
        return 1
    print('merged_names: every name of the merged test sources is defined once')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
