#!/usr/bin/python3
"""XMLTV fixtures shaped like real exports, and the table each must read to.

  xmltv_gen.py fixture <dir> [--days N] [--per-day N] [--channels N] [--bare 1]
      writes <dir>/tv_utf8.xml, its windows-1251 twin <dir>/tv_cp1251.xml (same document, other
      encoding) and <dir>/expected.json, the table they hold, with UTC times from datetime;
      with --bare only the UTF-8 file (the benchmarks' inputs).
  xmltv_gen.py canon <file>
      prints the table an XMLTV file holds (xml.etree), in the form of expected.json.

The table form: {"channels": [[id, [[lang, name], ...]], ...] sorted by id,
"programmes": [[channel, utc "YYYYMMDDhhmmss", seconds, [[lang, title, sub-title, desc], ...]],
...] sorted by channel and start}. Languages are three-letter codes read as the program reads
them (two letters: the bibliographic code; three: the terminology code); a title without one
is "rus", other texts without one "".
"""
import datetime as dt
import json
import os
import sys
import xml.etree.ElementTree as ET

ISO = '/usr/share/iso-codes/json/iso_639-2.json'
UTC = dt.timezone.utc
ZONES = {'MSK': 3 * 60, 'CDT': -5 * 60, 'PST': 8 * 60, 'GMT': 0, 'UTC': 0}


def languages():
    rows = json.load(open(ISO, encoding='utf-8'))['639-2']
    by2, by3 = {}, {}
    for r in rows:
        key = r.get('bibliographic', r['alpha_3'])
        if 'alpha_2' in r:
            by2.setdefault(r['alpha_2'], key)
        by3[r['alpha_3']] = r['alpha_3']
        by3[key] = r['alpha_3']
    return by2, by3


BY2, BY3 = languages()


def lang_code(value, title):
    v = ' '.join((value or '').split()).lower()
    code = BY2.get(v, '') if len(v) == 2 else BY3.get(v, '') if len(v) == 3 else ''
    return code or ('rus' if title else '')


def offset_minutes(zone):
    if not zone:
        return 0
    if zone[0].isalpha():
        return ZONES[zone.upper()]
    sign = -1 if zone[0] == '-' else 1
    digits = zone.lstrip('+-')
    return sign * (int(digits[:2]) * 60 + (int(digits[2:]) if len(digits) == 4 else 0))


def parse_time(text):
    parts = text.split()
    local = dt.datetime.strptime(parts[0].ljust(14, '0')[:14] if len(parts[0]) >= 8 else parts[0], '%Y%m%d%H%M%S')
    zone = dt.timezone(dt.timedelta(minutes=offset_minutes(parts[1] if len(parts) > 1 else '')))
    return local.replace(tzinfo=zone).astimezone(UTC)


def utc_text(t):
    return t.astimezone(UTC).strftime('%Y%m%d%H%M%S')


def canon(path):
    root = ET.parse(path).getroot()
    channels = {}
    for c in root.findall('channel'):
        names, seen = [], set()
        for n in c.findall('display-name'):
            code = lang_code(n.get('lang'), False)
            if code not in seen and n.text:
                seen.add(code)
                names.append([code, n.text])
        channels[c.get('id')] = names
    programmes = []
    for p in root.findall('programme'):
        start, stop = parse_time(p.get('start')), parse_time(p.get('stop'))
        sets = []
        for child in p:
            kind = {'title': 1, 'sub-title': 2, 'desc': 3}.get(child.tag)
            text = child.text or ''
            if not kind or not text.strip():
                continue
            code = lang_code(child.get('lang'), kind == 1)
            row = next((s for s in sets if s[0] == code), None)
            if row is None:
                row = [code, '', '', '']
                sets.append(row)
            if not row[kind]:
                row[kind] = text
        programmes.append([p.get('channel'), utc_text(start), int((stop - start).total_seconds()), sets])
    return table(channels, programmes)


def table(channels, programmes):
    return {'channels': sorted([k, v] for k, v in channels.items()),
            'programmes': sorted(programmes, key=lambda p: (p[0], p[1]))}


def esc(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def fixture(out, days=7, per_day=8, count=3, bare=False):
    chans = [('first.tv.ru', [('ru', 'Первый канал'), ('en', 'First channel'), ('ru', 'Дубль')]),
             ('news.tv.ru', [(None, 'Новости & Ко')]),
             ('kultura.tv.ua', [('uk', 'Культура'), ('rus', 'Культура по-русски')])]
    chans += [('extra%d.tv.ru' % i, [('ru', 'Канал %d' % i)]) for i in range(3, count)]
    chans = chans[:count]
    zones = ['+0300', '-0530', '', '+0000', 'MSK', 'CDT', '+0200']
    step = dt.timedelta(hours=24) / per_day
    base = dt.datetime(2011, 9, 5, 0, 0, tzinfo=UTC)
    lines = ['<?xml version="1.0" encoding="%s"?>', '<!DOCTYPE tv SYSTEM "xmltv.dtd">',
             '<tv source-info-name="hek fixture" generator-info-name="xmltv_gen.py">']
    expected_channels, expected = {}, []
    for cid, names in chans:
        lines.append('  <channel id="%s">' % cid)
        kept, seen = [], set()
        for lang, name in names:
            attr = ' lang="%s"' % lang if lang else ''
            lines.append('    <display-name%s>%s</display-name>' % (attr, esc(name)))
            code = lang_code(lang, False)
            if code not in seen:
                seen.add(code)
                kept.append([code, name])
        expected_channels[cid] = kept
        lines.append('  </channel>')
    n = 0
    for ci, (cid, _) in enumerate(chans):
        for i in range(days * per_day):
            n += 1
            start = base + i * step + dt.timedelta(minutes=5 * ci)
            stop = start + step
            zone = zones[n % len(zones)]
            offset = dt.timedelta(minutes=offset_minutes(zone))
            fmt = lambda t: (t + offset).strftime('%Y%m%d%H%M%S') + (' ' + zone if zone else '')
            lines.append('  <programme start="%s" stop="%s" channel="%s">' % (fmt(start), fmt(stop), cid))
            sets = []
            lang_ru = 'ru' if n % 3 else 'rus'
            title = 'Передача %d (%s)' % (n, cid)
            if n % 4 == 0:
                lines.append('    <title>%s &lt;тег&gt; &amp; &#1046;</title>' % esc(title))
                sets.append(['rus', title + ' <тег> & Ж', '', ''])
            else:
                lines.append('    <title lang="%s">%s</title>' % (lang_ru, esc(title)))
                sets.append(['rus', title, '', ''])
            if n % 2 == 0:
                lang_en = 'en' if n % 6 else 'eng'
                lines.append('    <title lang="%s">Show %d</title>' % (lang_en, n))
                sets.append(['eng', 'Show %d' % n, '', ''])
            if ci == 2:
                lines.append('    <title lang="uk">Передача українською %d</title>' % n)
                sets.append(['ukr', 'Передача українською %d' % n, '', ''])
            if n % 3 == 0:
                lines.append('    <sub-title lang="ru">Серия %d</sub-title>' % n)
                sets[0][2] = 'Серия %d' % n
            if n % 5 == 1:
                desc = 'Описание <b>%d</b> & подробности\nвторая строка' % n
                lines.append('    <desc lang="ru"><![CDATA[%s]]></desc>' % desc)
                sets[0][3] = desc
            elif n % 7 == 2:
                lines.append('    <desc lang="ru">Начало<!-- примечание --> и конец %d</desc>' % n)
                sets[0][3] = 'Начало и конец %d' % n
            lines.append('  </programme>')
            expected.append([cid, utc_text(start), int(step.total_seconds()), sets])
    lines.append('</tv>')
    os.makedirs(out, exist_ok=True)
    body = '\n'.join(lines) + '\n'
    with open(os.path.join(out, 'tv_utf8.xml'), 'wb') as f:
        f.write((body % 'UTF-8').encode('utf-8'))
    if bare:
        return
    with open(os.path.join(out, 'tv_cp1251.xml'), 'wb') as f:
        f.write((body % 'windows-1251').encode('cp1251'))
    with open(os.path.join(out, 'expected.json'), 'w', encoding='utf-8') as f:
        json.dump(table(expected_channels, expected), f, ensure_ascii=False)


def main(argv):
    if len(argv) >= 2 and argv[0] == 'canon':
        sys.stdout.write(json.dumps(canon(argv[1]), ensure_ascii=False))
        return 0
    if len(argv) >= 2 and argv[0] == 'fixture':
        opts = dict(zip(argv[2::2], argv[3::2]))
        fixture(argv[1], int(opts.get('--days', 7)), int(opts.get('--per-day', 8)),
                int(opts.get('--channels', 3)), opts.get('--bare') == '1')
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
