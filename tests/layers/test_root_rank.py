#!/usr/bin/python3
"""scripts/layer-check ranks a layer's root above its roles: a role file that includes a root
file fails, as does a role below another once the layer has a role list (epg/model reaching
epg/pages), and the same small trees pass without those includes."""
import os
import sys
import unittest

import layer_tree

CHECK = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), '..', '..', 'scripts', 'layer-check'))

CLEAN = {
    'CMakeLists.txt': 'set(HEK_LAYERS core epg oem)\n',
    'core/a.h': '#pragma once\n',
    'epg/CMakeLists.txt': 'set(HEK_EPG_ROLES model eit image build device xmltv pages)\n'
                          'hek_add_library(epg DEPS hek_core)\n',
    'epg/model/tepg_event.cpp': '#include "epg/model/tepg_event.h"\n#include "core/a.h"\n',
    'epg/model/tepg_event.h': '#pragma once\n',
    'epg/pages/epg_device_page.h': '#pragma once\n#include "epg/model/tepg_event.h"\n',
    'epg/epg_devices.cpp': '#include "epg/pages/epg_device_page.h"\n',
    'oem/CMakeLists.txt': 'set(HEK_OEM_ROLES control modulation tuner textmenu pages)\n'
                          'hek_add_library(oem DEPS hek_epg)\n',
    'oem/control/control_board.cpp': '#include "oem/control/control_board.h"\n',
    'oem/control/control_board.h': '#pragma once\n',
    'oem/pages/modulator_mod_page.h': '#pragma once\n#include "oem/control/control_board.h"\n',
    # The root composes every role and includes any of them, and its own files.
    'oem/oem_creators.h': '#pragma once\n',
    'oem/oem_devices.cpp': '#include "oem/oem_creators.h"\n'
                           '#include "oem/pages/modulator_mod_page.h"\n',
}
# path -> (text, the fault it must give)
BAD = {
    'oem/control/control_board.cpp': (
        '#include "oem/control/control_board.h"\n#include "oem/modulator_mod_page.h"\n',
        'oem/control/control_board.cpp:2: role control includes the root, which is above every '
        'role: "oem/modulator_mod_page.h"'),
    'oem/pages/modulator_mod_page.h': (
        '#pragma once\n#include "oem/oem_creators.h"\n',
        'oem/pages/modulator_mod_page.h:2: role pages includes the root'),
    'epg/model/tepg_event.cpp': (
        '#include "epg/model/tepg_event.h"\n#include "epg/pages/epg_device_page.h"\n',
        'epg/model/tepg_event.cpp:2: role model includes role pages'),
}


def run_check(files):
    return layer_tree.run_check(CHECK, files)


class RootRank(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, out = run_check(CLEAN)
        self.assertEqual(code, 0, out)

    def test_each_upward_include_fails(self):
        for path, (text, fault) in BAD.items():
            with self.subTest(path=path):
                code, out = run_check({**CLEAN, path: text})
                self.assertEqual(code, 1, out)
                self.assertIn(fault, out)

    def test_layer_without_role_list_is_not_ranked(self):
        files = {**CLEAN, 'epg/CMakeLists.txt': 'hek_add_library(epg DEPS hek_core)\n',
                 'epg/model/tepg_event.cpp': '#include "epg/pages/epg_device_page.h"\n'
                                             '#include "epg/epg_creators.h"\n'}
        code, out = run_check(files)
        self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
