#!/usr/bin/env python3
"""scripts/layer-check fails on a widget header in the byte code of a folder whose widgets are a
library of their own (dvb/widgets, epg/pages), and passes the same tree once those includes are
gone.

Usage: test_widget_free_bytes.py [path of scripts/layer-check]
"""
import os
import sys
import unittest

import layer_tree

CHECK = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), '..', '..', 'scripts', 'layer-check'))

# path -> text; the widget-rule faults each bad file must give, by line.
CLEAN = {
    'CMakeLists.txt': 'set(HEK_LAYERS core gui_base dvb epg)\n',
    'dvb/CMakeLists.txt': 'hek_add_library(dvb DEPS hek_core)\n',
    'dvb/widgets/CMakeLists.txt': 'hek_add_library(dvb_widgets DEPS hek_dvb hek_gui_base)\n',
    'core/bytes.h': '#include <QByteArray>\n',
    'gui_base/tcombobox.h': '#include <QComboBox>\n',
    'dvb/desc/value.cpp': '#include <QString>\n#include "core/bytes.h"\n#include "dvb/text/text.h"\n',
    'dvb/text/text.h': '#include <QCoreApplication>\n',
    'dvb/widgets/editor.cpp': '#include <QComboBox>\n#include "gui_base/tcombobox.h"\n',
    'tests/dvb/test_value.cpp': '#include <QtTest>\n#include "dvb/desc/value.h"\n',
    'tests/dvb/widgets/test_editor.cpp': '#include <QLabel>\n#include "dvb/widgets/editor.h"\n',
    'tests/fuzz/fuzz_dvb_value.cpp': '#include "dvb/text/text.h"\n',
    'tests/fuzz/fuzz_dvb_widgets_rows.cpp': '#include "dvb/widgets/rows.h"\n',
    # A folder whose widgets are its pages.
    'epg/CMakeLists.txt': 'set(HEK_EPG_ROLES model pages)\nhek_add_library(epg DEPS hek_dvb)\n',
    'epg/pages/CMakeLists.txt': 'hek_add_library(epg_pages DEPS hek_epg hek_dvb_widgets)\n',
    'epg/model/event.cpp': '#include <QString>\n#include "dvb/text/text.h"\n',
    'epg/pages/page.cpp': ('#include <QComboBox>\n#include "gui_base/tcombobox.h"\n'
                           '#include "dvb/widgets/editor.h"\n#include "epg/model/event.h"\n'),
    'tests/epg/test_event.cpp': '#include <QtTest>\n#include "epg/model/event.h"\n',
    'tests/epg/pages/test_page.cpp': '#include <QLabel>\n#include "epg/pages/page.h"\n',
    'tests/fuzz/fuzz_epg_event.cpp': '#include "epg/model/event.h"\n',
}
BAD = {
    'dvb/desc/bad_gui.cpp': ('#include <QString>\n#include "gui_base/tcombobox.h"\n',
                             ['dvb/desc/bad_gui.cpp:2: dvb byte code includes a widget header: '
                              'gui_base/tcombobox.h']),
    'dvb/text/bad_qt.h': ('#pragma once\n#include <QComboBox>\n#include <qlabel.h>\n',
                          ['dvb/text/bad_qt.h:2: dvb byte code includes a widget header: <QComboBox>',
                           'dvb/text/bad_qt.h:3: dvb byte code includes a widget header: <qlabel.h>']),
    'dvb/items/bad_row.cpp': ('#include "dvb/widgets/items/row.h"\n',
                              ['dvb/items/bad_row.cpp:1: dvb byte code includes a widget header: '
                               'dvb/widgets/items/row.h']),
    'tests/dvb/test_bad.cpp': ('#include <QtTest>\n#include <QtWidgets/QLabel>\n',
                               ['tests/dvb/test_bad.cpp:2: dvb byte code includes a widget header: '
                                '<QLabel>']),
    'tests/fuzz/fuzz_dvb_bad.cpp': ('#include "dvb/widgets/items/row.h"\n',
                                    ['tests/fuzz/fuzz_dvb_bad.cpp:1: dvb byte code includes a '
                                     'widget header: dvb/widgets/items/row.h']),
    'epg/model/bad_page.cpp': ('#include "epg/pages/page.h"\n',
                               ['epg/model/bad_page.cpp:1: epg byte code includes a widget header: '
                                'epg/pages/page.h']),
    'epg/model/bad_editor.cpp': ('#include "dvb/widgets/editor.h"\n#include <QLabel>\n',
                                 ['epg/model/bad_editor.cpp:1: epg byte code includes a widget '
                                  'header: dvb/widgets/editor.h',
                                  'epg/model/bad_editor.cpp:2: epg byte code includes a widget '
                                  'header: <QLabel>']),
    'tests/epg/test_bad.cpp': ('#include "gui_base/tcombobox.h"\n',
                               ['tests/epg/test_bad.cpp:1: epg byte code includes a widget header: '
                                'gui_base/tcombobox.h']),
    'tests/fuzz/fuzz_epg_bad.cpp': ('#include "epg/pages/page.h"\n',
                                    ['tests/fuzz/fuzz_epg_bad.cpp:1: epg byte code includes a '
                                     'widget header: epg/pages/page.h']),
}
QT_WIDGETS = ['QComboBox', 'QLabel', 'qcombobox.h', 'qlabel.h', 'QWidget']


class WidgetFreeBytes(layer_tree.WidgetHeaderRule):
    CHECK, CLEAN, BAD, QT_WIDGETS = CHECK, CLEAN, BAD, QT_WIDGETS
    FAULT = 'byte code includes a widget header'

    def test_a_folder_without_widgets_library_is_not_held(self):
        files = {k: v for k, v in CLEAN.items() if not k.startswith('dvb/widgets/')}
        files['dvb/desc/editor.cpp'] = '#include <QComboBox>\n#include "gui_base/tcombobox.h"\n'
        code, out = self.run_check(files)
        self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
