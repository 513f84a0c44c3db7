"""A text-menu board behind a control board's port: it reads keystrokes and prints Latin-1
screens with CR LF lines, a titled menu, item lines "k) Label   [value]", choice lists with
"[X]" marks, the ">" prompt, typed items asking "...:" and a product-information screen.

A restart (command 704, or 702 with a non-zero value as the slave search sends it) prints
the boot lines and the main menu. Framed packets written to the port are not keystrokes.

Plugged with {"cmd": "port", "port": 2, "menu": SPEC}; SPEC:
  {"main": "main",                        name of the first menu ("0" always returns to it)
   "boot": ["Booting..."],               lines printed before the main menu after a restart
   "menus": {"main": {"title": "MAIN", "header": ["*** Board ***"], "items": [ITEM...]}},
                                          a menu with "parent": NAME goes back there on "0"
   "start": "main",                       the menu the board stands in when plugged
   "faults": {"no_title": false,          screens without their title line
              "silent": false,            prints nothing at all
              "no_prompt": false,         screens without ">"
              "stuck": ["Frequency"],     items whose value does not take
              "title_after_restart": false}}  with no_title: a restart brings the title back
ITEM:
  {"key": "1", "label": "Frequency", "type": "typed", "value": "1000", "unit": "kHz",
   "min": 950, "max": 2150}               typed; the screen shows "[1000 kHz]"
  {"key": "2", "label": "Modulation", "type": "choice", "value": "QPSK",
   "list": "Modulation type", "choices": ["QPSK", "8PSK"]}
  {"key": "3", "label": "Product info", "type": "info", "lines": ["Model  XR-1"]}
  {"key": "4", "label": "Settings", "type": "menu", "menu": "settings"}
  {"key": "5", "label": "Exit", "type": "text"}        a line without value
  {"key": "6", "label": "Show Status", "type": "status", "lines": ["Signal   Locked"]}
                                          prints its label, the lines and the menu again
                                          ("cut": true: the lines only)
  any item may carry "hidden_when": {"label": "LNB Power", "value": "off"}: left out of the
  menu (and deaf to its key) while that item of the same menu has that value
  or "shown_when": {"label": "Standard", "values": ["DVB-S2"]}: shown only while that item
  has one of those values
  choice lists number their lines 1-9, then a-z
  "chunk": 48 beside "main": a raw read takes at most that many bytes
Board control lines ({"cmd": "board", "port": 2, "request": {...}}):
  {"cmd": "keys"}     every byte received, as Latin-1 text, and the restart count
  {"cmd": "values"}   label -> value of every item ("title": of that menu only)
  {"cmd": "menu_values"}  menu name -> label -> value of its items
  {"cmd": "faults", ...} changes faults
"""

import copy

CRLF = '\r\n'
FRAME_START = 0x95
ESCAPE = 0x94
SHORT_FRAME = 12          # bytes after the start byte
LIST_KEYS = '123456789abcdefghijklmnopqrstuvwxyz'


class MenuBoard:
    def __init__(self, spec, out):
        self.spec = copy.deepcopy(spec)
        self.out = out
        self.faults = dict(self.spec.get('faults', {}))
        self.keys = bytearray()
        self.restarts = 0
        self.menu = self.spec.get('start', self.spec.get('main', 'main'))
        self.mode = 'menu'        # 'menu', 'list' or 'input'
        self.pending = None       # the item a list or an input belongs to
        self.typed = bytearray()
        self.frame_left = 0       # bytes of a framed packet still to skip
        self.chunk = int(self.spec.get('chunk', 0))

    # -- what the control board asks -------------------------------------------------------
    def identity(self):
        return {'menu': self.spec.get('main', 'main'), 'restarts': self.restarts}

    def reset(self):
        self.restarts += 1
        self.menu = self.spec.get('main', 'main')
        self.mode = 'menu'
        self.pending = None
        self.typed.clear()
        if self.faults.get('title_after_restart'):
            self.faults['no_title'] = False
        lines = list(self.spec.get('boot', []))
        self.print_menu(lines)

    def feed(self, data):
        for b in data:
            # A framed packet (the slave search's short query) is no keystroke. A start byte
            # never stands unescaped inside a frame, so it always begins a new one.
            if b == FRAME_START:
                self.frame_left = SHORT_FRAME
                continue
            if self.frame_left > 0:
                if b != ESCAPE:
                    self.frame_left -= 1
                continue
            self.keys.append(b)
            self.key(bytes([b]).decode('latin-1'))

    def control(self, req):
        cmd = req.get('cmd')
        if cmd == 'keys':
            return {'keys': self.keys.decode('latin-1'), 'restarts': self.restarts}
        if cmd == 'values':
            # "title": only the items of the menu of that title
            menus = [m for m in self.menus().values()
                     if 'title' not in req or m.get('title') == req['title']]
            return {'values': {i['label']: i.get('value', '') for m in menus
                               for i in m.get('items', [])}}
        if cmd == 'menu_values':
            return {'values': {name: {i['label']: i.get('value', '') for i in m.get('items', [])
                                      if 'value' in i}
                               for name, m in self.menus().items()}}
        if cmd == 'faults':
            self.faults.update({k: v for k, v in req.items() if k != 'cmd'})
            return {'faults': self.faults}
        return None

    # -- the menu --------------------------------------------------------------------------
    def menus(self):
        return self.spec.get('menus', {})

    def emit(self, text):
        if not self.faults.get('silent'):
            self.out += text.encode('latin-1', 'replace')

    def item_line(self, item):
        value = item.get('value')
        if item.get('type') in ('typed', 'choice') and value is not None:
            shown = value + (' ' + item['unit'] if item.get('unit') else '')
            return '%s) %s   [%s]' % (item['key'], item['label'], shown)
        return '%s) %s' % (item['key'], item['label'])

    def screen(self, title, lines, header=()):
        text = CRLF + ''.join(h + CRLF for h in header)
        if not self.faults.get('no_title'):
            text += title + CRLF
        text += ''.join(line + CRLF for line in lines) + CRLF
        if not self.faults.get('no_prompt'):
            text += '>'
        self.emit(text)

    def shown(self, items):
        def value_of(label):
            return [i.get('value') for i in items if i['label'] == label]

        def visible(item):
            rule = item.get('hidden_when')
            if rule and rule['value'] in value_of(rule['label']):
                return False
            rule = item.get('shown_when')
            if rule and not any(v in rule['values'] for v in value_of(rule['label'])):
                return False
            return True
        return [i for i in items if visible(i)]

    def back(self):
        """The menu "0" leads to from the current one."""
        main = self.spec.get('main', 'main')
        return self.menus().get(self.menu, {}).get('parent', main)

    def print_menu(self, before=()):
        m = self.menus().get(self.menu, {})
        items = self.shown(m.get('items', []))
        self.screen(m.get('title', ''), [self.item_line(i) for i in items],
                    list(before) + list(m.get('header', [])))

    def print_list(self, item):
        lines = ['%s) %s%s' % (LIST_KEYS[n], c, ' [X]' if c == item.get('value') else '')
                 for n, c in enumerate(item.get('choices', []))]
        self.screen(item.get('list', ''), lines)

    def find(self, key):
        for item in self.shown(self.menus().get(self.menu, {}).get('items', [])):
            if item['key'] == key:
                return item
        return None

    def take(self, item, value):
        if item['label'] not in self.faults.get('stuck', []):
            item['value'] = value

    def key(self, ch):
        if self.mode == 'input':
            if ch == '\r':
                self.typed_done()
            else:
                self.typed += ch.encode('latin-1')
                self.emit(ch)
            return
        if self.mode == 'list':
            item = self.pending
            choices = item.get('choices', [])
            n = LIST_KEYS.find(ch) if ch else -1
            if 0 <= n < len(choices):
                self.take(item, choices[n])
            if ch == '0':
                self.menu = self.spec.get('main', 'main')
            self.mode = 'menu'
            self.pending = None
            self.print_menu()
            return
        if ch == '0':
            self.menu = self.back()
            self.print_menu()
            return
        item = self.find(ch)
        if item is None:
            self.print_menu()
            return
        kind = item.get('type')
        if kind == 'typed':
            self.mode = 'input'
            self.pending = item
            self.typed.clear()
            self.emit(CRLF + 'Enter %s:' % item['label'])
        elif kind == 'choice':
            self.mode = 'list'
            self.pending = item
            self.print_list(item)
        elif kind == 'info':
            self.emit(CRLF + ''.join(line + CRLF for line in item.get('lines', [])))
            self.print_menu()
        elif kind == 'status':
            self.emit(CRLF + item['label'] + CRLF +
                      ''.join(line + CRLF for line in item.get('lines', [])))
            # "cut": the screen ends with the lines, the menu is not shown again
            if not item.get('cut'):
                self.print_menu()
        elif kind == 'menu':
            self.menu = item['menu']
            self.print_menu()
        else:
            self.print_menu()

    def typed_done(self):
        item = self.pending
        text = self.typed.decode('latin-1')
        self.mode = 'menu'
        self.pending = None
        self.typed.clear()
        ok = True
        if 'min' in item or 'max' in item:
            try:
                n = int(text)
                ok = item.get('min', n) <= n <= item.get('max', n)
            except ValueError:
                ok = False
        if ok:
            self.take(item, text)
        self.emit(CRLF)
        self.print_menu()
