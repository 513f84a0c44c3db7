"""A tree made to break one rule of layer-check, and the check run over it."""
import os
import subprocess
import sys
import tempfile
import unittest


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)


def run_check(check, files, qt_widgets=None):
    """(exit code, what it printed) of the check over a tree of `files`; `qt_widgets` names the
    headers of a stand-in Qt Widgets include folder."""
    with tempfile.TemporaryDirectory() as tmp:
        tree = os.path.join(tmp, 'tree')
        args = [sys.executable, check]
        if qt_widgets is not None:
            qt = os.path.join(tmp, 'QtWidgets')
            os.makedirs(qt)
            for name in qt_widgets:
                open(os.path.join(qt, name), 'w').close()
            args += ['--qt-widgets', qt]
        write_tree(tree, files)
        run = subprocess.run(args + [tree], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


class WidgetHeaderRule(unittest.TestCase):
    """A clean tree passes, and each file of BAD makes exactly its faults: the lines of the
    check's output that hold FAULT. Set CHECK, CLEAN, BAD, QT_WIDGETS and FAULT."""
    CHECK = CLEAN = BAD = QT_WIDGETS = FAULT = None

    def run_check(self, files):
        return run_check(self.CHECK, files, self.QT_WIDGETS)

    def test_clean_tree_passes(self):
        code, out = self.run_check(self.CLEAN)
        self.assertEqual(code, 0, out)

    def test_each_widget_header_fails(self):
        for path, (text, expected) in self.BAD.items():
            with self.subTest(path=path):
                code, out = self.run_check({**self.CLEAN, path: text})
                self.assertEqual(code, 1, out)
                found = [line for line in out.splitlines() if self.FAULT in line]
                self.assertEqual(found, expected, out)
