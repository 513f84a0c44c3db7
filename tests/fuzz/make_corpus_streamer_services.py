#!/usr/bin/python3
"""Writes seeds of fuzz_streamer_services: the output-tree seeds of fuzz_output_tree wrapped in
the streamer's "out_services" node and packed by Python's gzip, as the device hands them back.
Run from the repository root:
    /usr/bin/python3 tests/fuzz/make_corpus_streamer_services.py"""
import gzip
import os

here = os.path.dirname(__file__)
src = os.path.join(here, 'corpus', 'output_tree')
out = os.path.join(here, 'corpus', 'streamer_services')
os.makedirs(out, exist_ok=True)
for name in sorted(os.listdir(src)):
    text = open(os.path.join(src, name), 'rb').read()
    doc = b'\xef\xbb\xbfout_services={ ' + text.replace(b'\n', b'\r\n') + b' }\r\n'
    with open(os.path.join(out, os.path.splitext(name)[0] + '.gz'), 'wb') as f:
        f.write(gzip.compress(doc, mtime=0))
