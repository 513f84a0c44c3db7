#!/usr/bin/python3
"""scripts/layer-check fails on a widget header in a byte-code role of a layer that names its
widget roles (HEK_<LAYER>_WIDGET_ROLES), and passes the same tree once those includes are gone.

Usage: test_widget_roles.py [path of scripts/layer-check]
"""
import os
import sys
import unittest

import layer_tree

CHECK = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), '..', '..', 'scripts', 'layer-check'))

CLEAN = {
    'CMakeLists.txt': 'set(HEK_LAYERS core gui_base device muxer streamer)\n',
    'core/bytes.h': '#include <QByteArray>\n',
    'gui_base/twidget.h': '#include <QWidget>\n',
    'device/CMakeLists.txt': 'hek_add_library(device DEPS hek_core)\n',
    'device/widgets/CMakeLists.txt': 'hek_add_library(device_widgets DEPS hek_device)\n',
    'device/widgets/device_page.h': '#include <QWidget>\n',
    'muxer/CMakeLists.txt': 'set(HEK_MUXER_ROLES device pages)\nset(HEK_MUXER_WIDGET_ROLES pages)\n'
                            'hek_add_library(muxer DEPS hek_device_widgets)\n',
    'muxer/device/settings.h': '#include <QString>\n',
    'muxer/pages/services_page.h': '#include "device/widgets/device_page.h"\n',
    'streamer/CMakeLists.txt': 'set(HEK_STREAMER_ROLES receiving streaming device pages)\n'
                               'set(HEK_STREAMER_WIDGET_ROLES device pages)\n'
                               'hek_add_library(streamer DEPS hek_muxer)\n',
    'streamer/receiving/status.cpp': '#include <QString>\n#include "core/bytes.h"\n'
                                     '#include "muxer/device/settings.h"\n',
    'streamer/streaming/igmp.h': '#include <QHostAddress>\n',
    'streamer/device/actions.cpp': '#include "gui_base/twidget.h"\n#include "streamer/streaming/igmp.h"\n',
    'streamer/pages/igmp_widgets.h': '#include <QLineEdit>\n#include "gui_base/twidget.h"\n'
                                     '#include "muxer/pages/services_page.h"\n',
    'streamer/boards.cpp': '#include "streamer/pages/igmp_widgets.h"\n#include <QWidget>\n',
}
BAD = {
    'streamer/receiving/bad_qt.h': ('#pragma once\n#include <QLineEdit>\n#include <QtWidgets/QWidget>\n',
                                    ['streamer/receiving/bad_qt.h:2: streamer byte-code role '
                                     'receiving includes a widget header: <QLineEdit>',
                                     'streamer/receiving/bad_qt.h:3: streamer byte-code role '
                                     'receiving includes a widget header: <QWidget>']),
    'streamer/streaming/bad_gui.cpp': ('#include "gui_base/twidget.h"\n',
                                       ['streamer/streaming/bad_gui.cpp:1: streamer byte-code '
                                        'role streaming includes a widget header: '
                                        'gui_base/twidget.h']),
    'streamer/streaming/bad_lib.cpp': ('#include "device/widgets/device_page.h"\n',
                                       ['streamer/streaming/bad_lib.cpp:1: streamer byte-code '
                                        'role streaming includes a widget header: '
                                        'device/widgets/device_page.h']),
    'streamer/receiving/bad_role.cpp': ('#include "muxer/pages/services_page.h"\n',
                                        ['streamer/receiving/bad_role.cpp:1: streamer byte-code '
                                         'role receiving includes a widget header: '
                                         'muxer/pages/services_page.h']),
    'muxer/device/bad.cpp': ('#include <QLineEdit>\n',
                             ['muxer/device/bad.cpp:1: muxer byte-code role device includes a '
                              'widget header: <QLineEdit>']),
}
QT_WIDGETS = ['QLineEdit', 'QWidget', 'qwidget.h']


class WidgetRoles(layer_tree.WidgetHeaderRule):
    CHECK, CLEAN, BAD, QT_WIDGETS = CHECK, CLEAN, BAD, QT_WIDGETS
    FAULT = 'widget header'

    def test_layer_without_widget_roles_is_not_held(self):
        files = {**CLEAN, 'muxer/CMakeLists.txt': 'set(HEK_MUXER_ROLES device pages)\n'
                                                  'hek_add_library(muxer DEPS hek_device_widgets)\n',
                 'muxer/device/widgetish.cpp': '#include <QLineEdit>\n'}
        code, out = self.run_check(files)
        self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
