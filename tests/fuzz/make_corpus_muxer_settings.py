"""Writes the seed corpus of fuzz_muxer_settings: a new record's chain as a gzip member (the
device's form), an older device's chain and a full chain as plain text.
    /usr/bin/python3 tests/fuzz/make_corpus_muxer_settings.py"""
import gzip
import os

out = os.path.join(os.path.dirname(__file__), 'corpus', 'muxer_settings')
os.makedirs(out, exist_ok=True)
new = (b'out_boudrate=-1\nout_mode=4\npat_cycle_time_ms=0\npmt_cycle_time_ms=0\n'
       b'sdt_cycle_time_ms=0\ntdt_cycle_time_ms=0\ntdt_cycle_time_s=0\ntdt_in_stream=1\n'
       b'tot_cycle_time_ms=0\ncat_cycle_time_ms=0\nnit_actual_cycle_time_ms=0\n'
       b'nit_other_cycle_time_ms=0\ntables_forbidden_flags=0x0\n')
with open(os.path.join(out, 'new_record.gz'), 'wb') as f:
    f.write(gzip.compress(new, mtime=0))
with open(os.path.join(out, 'older.txt'), 'wb') as f:
    f.write(b'tdt_cycle_time_s=7\ntdt_in_stream=1\n')
with open(os.path.join(out, 'full.txt'), 'wb') as f:
    f.write(new.replace(b'=0\n', b'=500\n').replace(b'0x0', b'0xFF'))
