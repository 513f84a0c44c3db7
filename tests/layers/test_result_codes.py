#!/usr/bin/env python3
"""scripts/layer-check against small trees: a 0x1F4.... result code written as a number fails
the check outside core/error_codes.h and passes inside it and in tests.

Usage: test_result_codes.py [path of scripts/layer-check]
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), '..', '..', 'scripts', 'layer-check')

TABLE = 'constexpr int32_t FIRMWARE_SERIAL_MISMATCH = 0x1F40017;\n'

# (row, file written beside the table, its text, the fault expected or None)
ROWS = [
    ('in the table only', None, None, None),
    ('library source', 'device/fw.cpp', 'int f() {\n    return 0x1F40017;\n}\n',
     'device/fw.cpp:2: result code 0x1F40017'),
    ('lower-case header', 'output/tree/item.h', 'constexpr int kCode = 0x1f4000e;\n',
     'output/tree/item.h:1: result code 0x1f4000e'),
    ('in a comment', 'core/other.h', '// fails with 0x1F4000C\n',
     'core/other.h:1: result code 0x1F4000C'),
    ('a test pins the wire value', 'tests/device/test_fw.cpp', 'QCOMPARE(code, 0x1F40017);\n',
     None),
    ('a facility alone', 'core/facility.h', 'constexpr int kFacility = 0x1F4;\n', None),
    ('a longer number', 'device/mask.cpp', 'const unsigned m = 0x1F400000u;\n', None),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        files = dict(files)
        files['CMakeLists.txt'] = 'set(HEK_LAYERS core device output)\n'
        files['core/error_codes.h'] = TABLE
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class LiteralResultCodes(unittest.TestCase):
    def test_rows(self):
        for name, rel, text, fault in ROWS:
            with self.subTest(name):
                code, out = run_check({rel: text} if rel else {})
                if fault is None:
                    self.assertEqual(code, 0, out)
                else:
                    self.assertEqual(code, 1, out)
                    lines = [l for l in out.splitlines() if 'result code' in l]
                    self.assertEqual(len(lines), 1, out)
                    self.assertTrue(lines[0].startswith(fault), out)


if __name__ == '__main__':
    unittest.main()
