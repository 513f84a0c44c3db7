"""A tree made to break one rule of layer-check, and the check run over it."""
import os
import subprocess
import sys
import tempfile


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
