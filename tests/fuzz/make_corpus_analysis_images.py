#!/usr/bin/python3
"""Writes the seed corpus of fuzz_analysis_images: the list images of the reader tests, built
with struct in tests/analysis/list_image_fixtures.py. Run from the repository root:
    /usr/bin/python3 tests/fuzz/make_corpus_analysis_images.py"""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, 'corpus', 'analysis_images')
os.makedirs(out, exist_ok=True)
script = os.path.join(here, '..', 'analysis', 'list_image_fixtures.py')
lines = subprocess.run([sys.executable, script], check=True, capture_output=True,
                       text=True).stdout.split('\n')
for line in lines:
    if line:
        name, data = line.split(' ')
        with open(os.path.join(out, name), 'wb') as f:
            f.write(bytes.fromhex(data))
