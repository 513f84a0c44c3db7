"""The text-menu modulator boards behind a control board, as the slave search sees them: the
DVB-S/S2/T board (hardware type 577, main title "Menu", model word "Selvina") and the small
DVB-S/S2 board (769, main title and model word "Korvane"). Each prints its main menu and, on
"Product Info", its product-information screen.

The label tables below are written from the boards' menu descriptions, independently of the
program's tables; a test compares the two index by index.

The DVB-S/S2 tuner boards: the dual board (641, two tuners) and the single board (961, one),
main title "Stv0900" listing "Status" and the tuner settings menus. A tuner menu shows its
values in brackets; "LNB 22kHz Tone" and "LNB Sat" are hidden while "LNB Power" is "off";
"Show Status" prints its name/value lines and the tuner menu again.

The DVB-S/S2/T board (577) carries its settings menus: Status, Input 1 Settings with Tuner
Settings, HF Output Settings and Modulator Settings, whose key-2 item opens the modulation
menu (items by standard), with PSI Settings and BISS Settings below it. "0" goes up one level.
The small board (769) carries its menus likewise (see _dvbsmod_model); its PSI Settings,
Encryption, Serial Bridge Settings and Input 2 Settings go with "drop" as any item.
Its options: "drop": ["Tuner Settings", "mod/Mode"] items left out (everywhere, or in that
menu), "start": "std" the menu the board stands in, "main_title_in": "mod" a menu whose
header holds the main title, "status": [...] the status screen's lines.

Plugged with {"cmd": "port", "port": 1, "model": 577} (or 769, 641, 961), optionally with
"options": {"drop": ["Tuner 2 Settings"],   main-menu items left out
            "numbered": true,                 a single board naming its tuner "Tuner 1 Settings"
            "status": ["Signal   Locked"],    the status lines
            "empty": ["Tuner 2 Settings"],    tuner menus listing nothing
            "lo": "9750000",                  the LO frequency every tuner starts with
            "status_cut": true,               "Show Status" not followed by the menu
            "chunk": 48}                      at most that many bytes per raw read
{"cmd": "labels", "model": 577} answers {"labels": {"0": "enabled", ...}} (indices as text).
"""

UNKNOWN = 'unknown'

# The DVB-S/S2/T board, by index.
DVBS_LABELS = {
    0: 'enabled', 1: 'disabled', 2: 'on', 3: 'off', 4: 'reset device', 5: 'Menu',
    6: 'Status', 7: 'Input 1 Settings', 8: 'Input 2 Settings', 9: 'HF Output Settings',
    10: 'Modulator Settings', 11: 'Tuner Settings', 12: 'Tuning Settings',
    13: 'I/Q Calibration', 14: 'PSI Settings', 15: 'BISS Settings', 16: 'Mode',
    17: 'Select Mode', 18: 'External CLK', 19: 'Tuner', 20: 'Disabled', 21: 'PSI Tables',
    22: 'Select PSI Tables:', 23: 'pass', 24: 'block', 25: 'Frequency', 26: 'LO Frequency',
    27: 'Symbolrate', 28: 'LNC Power', 29: 'LNC 22kHz Tone', 30: 'LNC Sat',
    31: 'Select LNC Power:', 32: 'Select LNC 22kHz Tone:', 33: 'Select LNC Sat:',
    34: 'Modulator Type', 35: 'Output Frequency', 36: 'Attenuation (HF)', 37: 'Carrier Only',
    38: 'Select Modulator Type:', 39: 'Select Carrier Only:', 40: 'Spectrum',
    41: 'Select Spectrum:', 42: 'normal', 43: 'inverse', 44: 'TX', 45: 'Select TX:',
    46: 'enabled', 47: 'disabled', 48: 'Standard', 49: 'Coderate', 50: 'Framesize',
    51: 'Constellation', 52: 'Rolloff', 53: 'Pilots', 54: 'Bandwidth', 55: 'Carrier Mode',
    56: 'Guard Interval', 57: 'Select Standard:', 58: 'Select Coderate:',
    59: 'Select Framesize:', 60: 'Select Constellation:', 61: 'Select Rolloff:',
    62: 'Select Pilots:', 63: 'Select Bandwidth:', 64: 'Select Carrier Mode:',
    65: 'Select Guard Interval:', 66: 'IDAC Fine Gain', 67: 'QDAC Fine Gain',
    68: 'VCO charge-pump-current', 69: 'VCO Power out', 70: 'VCO ref. trim', 71: 'Gain trim',
    72: 'Auxiliary Fain', 73: 'Select VCO charge-pump-current:', 74: 'Select VCO Power out:',
    75: 'Product Info', 76: 'Serial', 77: 'Build Date', 78: 'Identifier', 79: 'Selvina',
}

# The small board's own texts; the rest are the other board's.
DVBSMOD_OWN = {
    5: 'Korvane', 10: 'DVB-S/S2 Settings', 15: 'Encryption', 23: 'Pass', 24: 'Block',
    26: 'LO Frequency', 35: 'Frequency', 36: 'Output Power', 42: 'Normal', 43: 'Inverted',
    44: 'Enable', 45: 'Select Enable:', 46: 'Yes', 47: 'No', 76: 'Modulation',
    77: 'Select Modulation:', 78: 'Enabled', 79: 'Disabled', 80: 'PSI Table Generator',
    81: 'Select PSI Table Generator:', 82: 'Disabled', 83: 'Encryption Mode',
    84: 'Select Encryption Mode:', 85: 'Disabled', 86: 'Serial Bridge Settings',
    87: 'Injection', 88: 'Select Injection:', 89: 'Disabled', 90: 'FPGA Gain',
    91: 'AD9746 Power Out', 92: 'Offset', 105: 'Product Info', 106: 'Serial',
    107: 'Build Date', 108: 'Identifier', 109: 'Korvane',
}


# The dual tuner board, by index; the single board differs in 2, 3, 5 and 6.
TUNER_DUAL_LABELS = {
    0: 'Stv0900', 1: 'Status', 2: 'Tuner 1 Settings', 3: 'Tuner 2 Settings', 4: 'Show Status',
    5: 'Tuner 1 Status', 6: 'Tuner 2 Status', 7: 'Show Status', 8: 'Frequency',
    9: 'LO Frequency', 10: 'Symbolrate', 11: 'LNB Power', 12: 'LNB 22kHz Tone', 13: 'LNB Sat',
    14: 'Profile', 15: 'Select LNB Power:', 16: 'Select LNB 22kHz Tone:', 17: 'Select LNB Sat:',
    18: 'Select Profile:', 21: 'Broadcast', 22: 'Expert',
}
TUNER_SINGLE_OWN = {2: 'Tuner Settings', 3: '', 5: 'Tuner Status', 6: ''}

TUNER_STATUS = ['Signal   Locked', 'Level   -45 dBm', 'Lock Time   12   ms', 'Firmware 1.0']


def labels(model):
    if model == 641:
        return dict(TUNER_DUAL_LABELS)
    if model == 961:
        out = dict(TUNER_DUAL_LABELS)
        out.update(TUNER_SINGLE_OWN)
        return out
    if model == 577:
        return dict(DVBS_LABELS)
    if model == 769:
        out = dict(DVBS_LABELS)
        out.update(DVBSMOD_OWN)
        return out
    raise ValueError('no board model %r' % model)


def label(model, index):
    return labels(model).get(index, UNKNOWN)


def _items(names, info_label, info_lines):
    items = [{'key': str(n + 1), 'label': name, 'type': 'text'} for n, name in enumerate(names)]
    items.append({'key': str(len(names) + 1), 'label': info_label, 'type': 'info',
                  'lines': info_lines})
    return items


def _tuner_menu(t, title, status, lo='0'):
    off_hides = {'label': t[11], 'value': 'off'}
    items = [
        {'key': '1', 'label': t[8], 'type': 'typed', 'value': '950000', 'unit': 'kHz',
         'min': 950000, 'max': 2150000},
        {'key': '2', 'label': t[9], 'type': 'typed', 'value': lo, 'unit': 'kHz',
         'min': 0, 'max': 20000000},
        {'key': '3', 'label': t[10], 'type': 'typed', 'value': '1000', 'unit': 'kS/s'},
        {'key': '4', 'label': t[11], 'type': 'choice', 'value': 'off', 'list': t[15],
         'choices': ['off', 'Vertical (13V)', 'Horizontal (18V)']},
        {'key': '5', 'label': t[12], 'type': 'choice', 'value': 'Off (Low)', 'list': t[16],
         'choices': ['Off (Low)', 'On (High)'], 'hidden_when': off_hides},
        {'key': '6', 'label': t[13], 'type': 'choice', 'value': 'A', 'list': t[17],
         'choices': ['A', 'B', 'C', 'D'], 'hidden_when': off_hides},
        {'key': '7', 'label': t[14], 'type': 'choice', 'value': t[22], 'list': t[18],
         'choices': [t[21], t[22]]},
        {'key': '8', 'label': t[4], 'type': 'status', 'lines': list(status)},
    ]
    return {'title': title, 'items': items}


def _tuner_model(kind, options):
    t = labels(kind)
    tuners = [t[2], t[3]] if kind == 641 else [t[2]]
    if kind == 961 and options.get('numbered'):
        tuners = [labels(641)[2]]
    status = options.get('status', TUNER_STATUS)
    main_items = [{'key': '1', 'label': t[1], 'type': 'info', 'lines': ['Tuners ok']}]
    menus = {}
    for n, name in enumerate(tuners):
        menus['tuner%d' % n] = _tuner_menu(t, name, status, str(options.get('lo', '0')))
        if name in options.get('empty', []):
            menus['tuner%d' % n]['items'] = []
        if options.get('status_cut'):
            menus['tuner%d' % n]['items'][-1]['cut'] = True
        main_items.append({'key': str(n + 2), 'label': name, 'type': 'menu',
                           'menu': 'tuner%d' % n})
    drop = options.get('drop', [])
    main_items = [i for i in main_items if i['label'] not in drop]
    menus['main'] = {'title': t[0], 'header': ['*** DVB-S/S2 Tuner ***'], 'items': main_items}
    spec = {'main': 'main', 'boot': ['Booting...'], 'menus': menus}
    if 'chunk' in options:
        spec['chunk'] = int(options['chunk'])
    return spec


# The status screen of the DVB-S/S2/T board: headings and "name   value" lines.
DVBS_STATUS = ['Input 1', '   Mode   Tuner', '   Status   Locked', '   Bitrate   38.01 Mbit/s',
               '   Errors   0', 'Output', '   Bitrate   38.01 Mbit/s',
               '   Stuffing   0.52 Mbit/s', '   Status   On air', 'Temperature',
               '   Bitrate   41 C']

S2 = ['DVB-S2']
SAT = ['DVB-S', 'DVB-S2']
TERR = ['DVB-T']


def _choice(key, label, value, title, choices, **extra):
    item = {'key': key, 'label': label, 'type': 'choice', 'value': value, 'list': title,
            'choices': choices}
    item.update(extra)
    return item


def _typed(key, label, value, unit, **extra):
    item = {'key': key, 'label': label, 'type': 'typed', 'value': value, 'unit': unit}
    item.update(extra)
    return item


def _when(values):
    return {'shown_when': {'label': 'Standard', 'values': values}}


def _dvbs_model(options):
    t = labels(577)
    info = ['%s  %s' % (t[76], '00577'), '%s  %s' % (t[77], 'Mar 03 2011'),
            '%s  %s' % (t[78], t[79])]
    off_hides = {'hidden_when': {'label': t[28], 'value': 'off'}}
    menus = {
        'main': {'title': t[5], 'header': ['*** DVB-S/S2/T Modulator ***'], 'items': [
            {'key': '1', 'label': t[6], 'type': 'status',
             'lines': list(options.get('status', DVBS_STATUS))},
            {'key': '2', 'label': t[7], 'type': 'menu', 'menu': 'input1'},
            {'key': '3', 'label': t[8], 'type': 'text'},
            {'key': '4', 'label': t[9], 'type': 'menu', 'menu': 'hf'},
            {'key': '5', 'label': t[10], 'type': 'menu', 'menu': 'mod'},
            {'key': '6', 'label': t[75], 'type': 'info', 'lines': info}]},
        'input1': {'title': t[7], 'items': [
            _choice('1', t[16], t[19], t[17], [t[18], t[19], t[20]]),
            _choice('2', t[21], t[24], t[22], [t[23], t[24]]),
            {'key': '3', 'label': t[11], 'type': 'menu', 'menu': 'tuner'}]},
        'tuner': {'title': t[11], 'parent': 'input1', 'items': [
            _typed('1', t[25], '1200000', 'kHz', min=950000, max=2150000),
            _typed('2', t[27], '27500', 'kS/s', min=1000, max=45000),
            _choice('3', t[28], '13V', t[31], ['off', '13V', '18V']),
            _choice('4', t[29], 'off', t[32], ['off', 'on'], **off_hides),
            _choice('5', t[30], 'A', t[33], ['A', 'B', 'C', 'D'], **off_hides)]},
        'hf': {'title': t[9], 'items': [
            _choice('1', t[34], 'DVB-S2', t[38], ['DVB-T', 'DVB-S2']),
            _typed('2', t[26], '0', 'kHz'),
            _typed('3', t[35], '1550000', 'kHz', min=65000, max=33010000),
            _typed('4', t[36], '0', 'dB', min=0, max=36),
            _choice('5', t[40], t[42], t[41], [t[42], t[43]]),
            _choice('6', t[37], t[47], t[39], [t[46], t[47]]),
            _choice('7', t[44], t[46], t[45], [t[46], t[47]])]},
        'mod': {'title': t[10], 'items': [
            _choice('1', t[16], '2-mux', t[17], ['1-only', '2-mux']),
            {'key': '2', 'label': 'Modulation Parameters', 'type': 'menu', 'menu': 'std'},
            {'key': '3', 'label': t[14], 'type': 'menu', 'menu': 'psi'},
            {'key': '4', 'label': t[15], 'type': 'menu', 'menu': 'biss'},
            {'key': '5', 'label': t[13], 'type': 'text'}]},
        'std': {'title': 'Modulation Parameters', 'parent': 'mod', 'items': [
            _choice('1', t[48], 'DVB-S2', t[57], ['DVB-S', 'DVB-S2', 'DVB-T']),
            _typed('2', t[27], '27500', 'kS/s', min=1000, max=45000, **_when(SAT)),
            _choice('3', t[50], 'normal (64800)', t[59], ['normal (64800)', 'short (16200)'],
                    **_when(S2)),
            _choice('4', t[51], '8-PSK', t[60],
                    ['QPSK', '8-PSK', '16-APSK', '32-APSK', 'QAM16', 'QAM64'],
                    **_when(S2 + TERR)),
            _choice('5', t[49], '3/4', t[58],
                    ['1/4', '1/3', '2/5', '1/2', '3/5', '2/3', '3/4', '4/5', '5/6', '7/8',
                     '8/9', '9/10']),
            _choice('6', t[52], '0.35', t[61], ['0.20', '0.25', '0.35'], **_when(S2)),
            # Its list is titled by the item itself.
            _choice('7', t[53], t[1], t[53], [t[0], t[1]], **_when(S2)),
            _choice('8', t[54], '8 MHz', t[63], ['6 MHz', '7 MHz', '8 MHz'], **_when(TERR)),
            _choice('9', t[55], '8K mode', t[64], ['2K mode', '8K mode'], **_when(TERR)),
            _choice('a', t[56], '1/4', t[65], ['1/4', '1/8', '1/16', '1/32'], **_when(TERR))]},
        'psi': {'title': t[14], 'parent': 'mod', 'items': [
            _choice('1', 'PSI Table Generator', 'Enabled', 'Select PSI Table Generator:',
                    ['Enabled', 'Disabled'])]},
        'biss': {'title': t[15], 'parent': 'mod', 'items': [
            _choice('1', 'Biss Mode', 'Mode 1', 'Select Biss Mode:',
                    ['Disabled', 'Mode 1', 'Mode E']),
            _typed('2', 'Session Word', '0123456789AB', '')]},
    }
    for rule in options.get('drop', []):
        where, _, what = rule.rpartition('/')
        for name, m in menus.items():
            if not where or where == name:
                m['items'] = [i for i in m['items'] if i['label'] != what]
    if options.get('main_title_in'):
        menus[options['main_title_in']]['header'] = ['Main %s / %s' % (
            t[5], menus[options['main_title_in']]['title'])]
    spec = {'main': 'main', 'boot': ['Booting...'], 'menus': menus,
            'start': options.get('start', 'main')}
    if 'chunk' in options:
        spec['chunk'] = int(options['chunk'])
    return spec


# The small board's status screen.
DVBSMOD_STATUS = ['Input 1', '   Mode   External CLK', '   Status   Locked',
                  '   Bitrate   33.79 Mbit/s', 'Output', '   Bitrate   33.79 Mbit/s',
                  '   Status   On air']


def _dvbsmod_model(options):
    """The small DVB-S/S2 board (769): Status, Input 1 Settings with Tuner Settings, Input 2
    Settings, HF Output Settings (Enable, LO Frequency, Frequency, Output Power), DVB-S/S2
    Settings (modulation, spectrum and carrier-only switch), PSI Settings, Encryption and
    Serial Bridge Settings. "drop" takes menus or items out as on the other board."""
    t = labels(769)
    # The board names itself in the information too.
    info = [t[109] + ' DVB-S/S2 board', '%s  %s' % (t[106], '00769'),
            '%s  %s' % (t[107], 'Sep 12 2013'), '%s  %s rev.2' % (t[108], t[109])]
    off_hides = {'hidden_when': {'label': t[28], 'value': 'off'}}
    menus = {
        'main': {'title': t[5], 'header': ['*** DVB-S/S2 Modulator ***'], 'items': [
            {'key': '1', 'label': t[6], 'type': 'status',
             'lines': list(options.get('status', DVBSMOD_STATUS))},
            {'key': '2', 'label': t[7], 'type': 'menu', 'menu': 'input1'},
            {'key': '3', 'label': t[8], 'type': 'menu', 'menu': 'input2'},
            {'key': '4', 'label': t[9], 'type': 'menu', 'menu': 'hf'},
            {'key': '5', 'label': t[10], 'type': 'menu', 'menu': 'mod'},
            {'key': '6', 'label': t[14], 'type': 'menu', 'menu': 'psi'},
            {'key': '7', 'label': t[15], 'type': 'menu', 'menu': 'enc'},
            {'key': '8', 'label': t[86], 'type': 'menu', 'menu': 'bridge'},
            {'key': '9', 'label': t[105], 'type': 'info', 'lines': info}]},
        'input1': {'title': t[7], 'items': [
            _choice('1', t[16], t[18], t[17], [t[18], t[19], t[20]]),
            _choice('2', t[21], t[24], t[22], [t[23], t[24]]),
            {'key': '3', 'label': t[11], 'type': 'menu', 'menu': 'tuner'}]},
        'tuner': {'title': t[11], 'parent': 'input1', 'items': [
            _typed('1', t[25], '1200000', 'kHz', min=950000, max=2150000),
            _typed('2', t[27], '27500', 'kS/s', min=1000, max=45000),
            _choice('3', t[28], '13V', t[31], ['off', '13V', '18V']),
            _choice('4', t[29], 'off', t[32], ['off', 'on'], **off_hides),
            _choice('5', t[30], 'A', t[33], ['A', 'B', 'C', 'D'], **off_hides)]},
        'input2': {'title': t[8], 'items': [
            _choice('1', t[16], t[18], t[17], [t[18], t[20]])]},
        'hf': {'title': t[9], 'items': [
            _choice('1', t[44], t[46], t[45], [t[46], t[47]]),
            _typed('2', t[26], '0', 'kHz'),
            _typed('3', t[35], '1550000', 'kHz', min=70000, max=2500000),
            _typed('4', t[36], '-10', 'dBm', min=-44, max=3)]},
        'mod': {'title': t[10], 'items': [
            _choice('1', t[76], t[78], t[77], [t[78], t[37]]),
            _choice('2', t[48], 'DVB-S2', t[57], ['DVB-S', 'DVB-S2']),
            _typed('3', t[27], '27500', 'kS/s', min=10, max=50000),
            _choice('4', t[50], 'normal (64800)', t[59], ['normal (64800)', 'short (16200)'],
                    **_when(S2)),
            _choice('5', t[51], '8-PSK', t[60], ['QPSK', '8-PSK', '16-APSK', '32-APSK'],
                    **_when(S2)),
            _choice('6', t[49], '3/4', t[58],
                    ['1/4', '1/3', '2/5', '1/2', '3/5', '2/3', '3/4', '4/5', '5/6', '7/8',
                     '8/9', '9/10']),
            _choice('7', t[52], '0.35', t[61], ['0.20', '0.25', '0.35'], **_when(S2)),
            _choice('8', t[53], t[1], t[62], [t[0], t[1]], **_when(S2)),
            # Its list is titled by the item itself.
            _choice('9', t[40], t[42], t[40], [t[42], t[43]])]},
        'psi': {'title': t[14], 'items': [
            _choice('1', t[80], 'Enabled', t[81], ['Enabled', t[82]])]},
        'enc': {'title': t[15], 'items': [
            _choice('1', t[83], 'BISS-1', t[84], [t[85], 'BISS-1', 'BISS-E']),
            _typed('2', 'Session Word', '0123456789AB', '')]},
        'bridge': {'title': t[86], 'items': [
            _choice('1', t[87], 'Enabled', t[88], [t[89], 'Enabled'])]},
    }
    for rule in options.get('drop', []):
        where, _, what = rule.rpartition('/')
        for name, m in menus.items():
            if not where or where == name:
                m['items'] = [i for i in m['items'] if i['label'] != what]
    spec = {'main': 'main', 'boot': ['Booting...'], 'menus': menus,
            'start': options.get('start', 'main')}
    if 'chunk' in options:
        spec['chunk'] = int(options['chunk'])
    return spec


def model(kind, options=None):
    """The menu spec (text_menu.py) of a board model."""
    if kind in (641, 961):
        return _tuner_model(kind, options or {})
    if kind == 577:
        return _dvbs_model(options or {})
    if kind == 769:
        return _dvbsmod_model(options or {})
    raise ValueError('no board model %r' % kind)
