#!/usr/bin/python3
"""scripts/layer-check fails on an include against device/'s role order and passes the same
small tree without it."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts',
                     'layer-check')


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def make_tree(root):
    write(root, 'CMakeLists.txt', 'set(HEK_LAYERS core device)\n')
    write(root, 'core/a.h', '#pragma once\n')
    write(root, 'device/CMakeLists.txt', '# roles, lowest first\n'
          'set(HEK_DEVICE_ROLES io protocol model)\n'
          'hek_add_library(device DEPS hek_core)\n')
    write(root, 'device/io/link.h', '#pragma once\n#include "core/a.h"\n')
    write(root, 'device/protocol/proto.h', '#pragma once\n#include "device/io/link.h"\n')
    write(root, 'device/model/device.h', '#pragma once\n#include "device/protocol/proto.h"\n')


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        make_tree(root)
        clean = run(root)
        if clean.returncode != 0:
            failures.append('clean tree refused:\n' + clean.stdout + clean.stderr)

        # A transport reaching up into the model.
        write(root, 'device/io/proxy.cpp', '#include "device/io/link.h"\n'
              '#include "device/model/device.h"\n')
        upward = run(root)
        if upward.returncode == 0 or 'device/io/proxy.cpp:2: role io includes role model' \
                not in upward.stdout:
            failures.append('upward include passed:\n' + upward.stdout + upward.stderr)
        os.remove(os.path.join(root, 'device/io/proxy.cpp'))

        # A role folder the order does not name.
        write(root, 'device/extra/x.h', '#pragma once\n')
        unnamed = run(root)
        if unnamed.returncode == 0 or 'device/extra: role folder not in HEK_DEVICE_ROLES' \
                not in unnamed.stdout:
            failures.append('unnamed role folder passed:\n' + unnamed.stdout + unnamed.stderr)

    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print('device roles: checked')


if __name__ == '__main__':
    main()
