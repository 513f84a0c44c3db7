#!/usr/bin/python3
# Writes dvb/iso/iso_tables_data.cpp, the compiled-in ISO 3166 country and ISO 639-2 language
# rows, from the code lists below and Debian's iso-codes (English names, alpha-2 and numeric
# codes, ISO 639-1 codes; Russian names from its Russian catalogues). The rows in FIXED_* win.
# Run by hand from the tree's top folder: /usr/bin/python3 scripts/gen_iso_tables.py
import gettext
import json

ISO = '/usr/share/iso-codes/json/'
COUNTRIES = '''AFG, ALB, ATA, DZA, ASM, AND, AGO, ATG, AZE, ARG, AUS, AUT, BHS, BHR, BGD, ARM, BRB, BEL, BMU, BTN, BOL, BIH, BWA, BVT, BRA, BLZ, IOT, SLB, VGB, BRN, BGR, MMR, BDI, BLR, KHM, CMR, CAN, CPV, CYM, CAF, LKA, TCD, CHL, CHN, TWN, CXR, CCK, COL, COM, MYT, COG, COD, COK, CRI, HRV, CUB, CYP, CZE, BEN, DNK, DMA, DOM, ECU, SLV, GNQ, ETH, ERI, EST, FRO, FLK, SGS, FJI, FIN, ALA, FRA, GUF, PYF, ATF, DJI, GAB, GEO, GMB, PSE, DEU, GHA, GIB, KIR, GRC, GRL, GRD, GLP, GUM, GTM, GIN, GUY, HTI, HMD, VAT, HND, HKG, HUN, ISL, IND, IDN, IRN, IRQ, IRL, ISR, ITA, CIV, JAM, JPN, KAZ, JOR, KEN, PRK, KOR, KWT, KGZ, LAO, LBN, LSO, LVA, LBR, LBY, LIE, LTU, LUX, MAC, MDG, MWI, MYS, MDV, MLI, MLT, MTQ, MRT, MUS, MEX, MCO, MNG, MDA, MNE, MSR, MAR, MOZ, OMN, NAM, NRU, NPL, NLD, ANT, ABW, NCL, VUT, NZL, NIC, NER, NGA, NIU, NFK, NOR, MNP, UMI, FSM, MHL, PLW, PAK, PAN, PNG, PRY, PER, PHL, PCN, POL, PRT, GNB, TLS, PRI, QAT, REU, ROU, RUS, RWA, BLM, SHN, AIA, LCA, MAF, SPM, VCT, SMR, STP, SAU, SEN, SRB, SYC, SLE, SGP, SVK, VNM, SVN, SOM, ZAF, ZWE, ESP, ESH, SDN, SUR, SJM, SWZ, SWE, CHE, SYR, TJK, THA, TGO, TKL, TON, TTO, ARE, TUN, TUR, TKM, TCA, TUV, UGA, UKR, MKD, SUN, EGY, GBR, TZA, USA, VIR, BFA, URY, UZB, VEN, WLF, WSM, YEM, ZMB'''.replace('SHN, AIA', 'SHN, KNA, AIA').split(', ')
LANGUAGES = '''aar, aba, abk, ace, ach, ada, ady, afa, afh, afr, ain, aka, akh, akk, alb, ale, alg, alt, amh, ang, anp, apa, ara, arc, arg, arm, arn, arp, art, arw, asm, ast, ath, aus, ava, ave, awa, aym, aze, bad, bai, bak, bal, bam, ban, baq, bas, bat, bej, bel, bem, ben, ber, bho, bih, bik, bin, bis, bla, bnt, bos, bra, bre, btk, bua, bug, bul, bur, byn, cad, cai, cam, car, cat, cau, ceb, cel, cha, chb, che, chg, chi, chk, chm, chn, cho, chp, chr, chu, chv, chy, cmc, cop, cor, cos, cpe, cpf, cpp, cre, crh, crp, csb, ctc, cus, cze, dak, dan, dar, day, del, den, deu, dgr, din, div, doi, dra, dsb, dua, dum, dun, dut, dyu, dzo, efi, egy, eka, elx, eng, enm, epo, esk, esp, est, eth, ewe, ewo, fan, fao, far, fat, fij, fil, fin, fiu, fon, fra, fre, fri, frm, fro, frr, frs, fry, ful, fur, gaa, gae, gag, gal, gay, gba, gem, geo, ger, gez, gil, giy, gla, gle, glg, glv, gmh, goh, gol, gon, gor, got, grb, grc, gre, grn, gsw, gua, guj, gwi, hai, hat, hau, haw, heb, her, hil, him, hin, hit, hmn, hmo, hsb, hun, hup, iba, ibo, ice, ido, iii, ijo, iku, ile, ilo, ina, inc, ind, ine, inh, int, ipk, ira, iri, iro, ise, ita, ite, jav, jbo, jpn, jpr, jrb, kaa, kab, kac, kai, kal, kam, kan, kar, kas, kau, kaw, kaz, kbd, kha, khi, khk, khm, kho, kik, kin, kir, kmb, kok, kom, kon, kor, kos, koy, kpe, krc, krl, kro, kru, kua, kum, kur, kus, kut, lad, lah, lak, lam, lan, lao, lap, lat, lau, lav, lez, lim, lin, lit, lol, loz, ltz, lua, lub, lug, lui, lun, luo, lus, mac, mad, mag, mah, mai, mak, mal, man, mao, map, mar, mas, max, may, mdf, mdr, men, mga, mic, min, mis, mkh, mla, mlg, mlt, mnc, mni, mno, moh, mol, mon, mos, mul, mun, mus, mwl, mwr, myn, myv, nah, nai, nap, nau, nav, nbl, nde, ndo, nds, nep, new, nia, nic, niu, nno, nob, nog, non, nor, nqo, nso, nub, nwc, nya, nym, nyn, nyo, nzi, oci, oji, ori, orm, osa, oss, ost, ota, oto, paa, pag, pal, pam, pan, pap, pau, pem, peo, per, phi, phn, pli, pol, pon, por, pra, pro, pus, qaa, que, raj, rap, rar, roa, roh, rom, rum, run, rup, rus, sad, sag, sah, sai, sal, sam, san, sao, sas, sat, scc, scn, sco, scr, sel, sem, sga, sgn, shn, sho, shu, sid, sin, sio, sit, sla, slo, slv, sma, sme, smi, smj, smn, smo, sms, sna, snd, snh, snk, sog, som, son, sot, spa, srd, srn, srr, ssa, sso, ssw, suk, sun, sus, sux, swa, swe, swz, syr, tab, tag, tah, tai, taj, tal, tam, tar, tat, tel, tem, ter, tet, tgk, tgl, tha, tib, tig, tir, tiv, tkl, tlh, tli, tmh, tog, ton, tpi, tru, tsa, tsi, tsn, tso, tsw, tuk, tum, tun, tup, tur, tut, tvl, twi, tyv, ude, udm, uga, uig, ukr, ulc, umb, und, urd, uzb, vai, ven, vep, vie, vog, vol, vot, wak, wal, war, was, wel, wen, wln, wol, xal, xho, yao, yap, yid, yor, ypk, yuk, yur, zap, zen, zha, znd, zul, zun, zxx, zza'''.split(', ')

# alpha-3: (Russian name, English name[, numeric])
FIXED_COUNTRIES = {
    'AFG': ('Афганистан', 'Afghanistan'),
    'RUS': ('Россия', 'Russian Federation'),
    'UKR': ('Украина', 'Ukraine'),
    'GBR': ('Великобритания', 'United Kingdom'),
    'ANT': ('Нидерландские Антильские острова', 'Netherlands Antilles'),
    'SUN': ('Советский Союз', 'Soviet Union'),
    'ZMB': ('Замбия', 'Zambia'),
    'KNA': ('Сент-Китс и Невис', 'Saint Kitts and Nevis'),
    # iso-codes' Russian catalogue lacks the new English name
    'TUR': ('Турция', 'Türkiye'),
}
# Sudan keeps its numeric code from before South Sudan split away.
FIXED_NUMERIC = {'SDN': 736}

# main code: (Russian name, English name)
FIXED_LANGUAGES = {
    'aar': ('Афар', 'Afar'),
    'rus': ('Русский', 'Russian'),
    'eng': ('Английский', 'English'),
    'ukr': ('Украинский', 'Ukrainian'),
    'ger': ('Немецкий', 'German'),
    'und': ('Не определено', 'Undetermined'),
    'mul': ('Разных семей языки', 'Multiple languages'),
    'zxx': ('Нет языкового контента', 'No linguistic content'),
    'esk': ('Эскимосские языки', 'Eskimo languages'),
    'mol': ('Молдавский', 'Moldavian'),
    'qaa': ('Зарезервировано для локального использования', 'Reserved for local use'),
}
LANGUAGE_NUMERIC = {'aar': 68, 'eng': 45, 'ger': 481, 'und': 480, 'mul': 556, 'rus': 570,
                    'ukr': 720}
# Main codes whose T code differs from the main code and is not iso-codes' own pairing.
ALT_CODES = {'roa': 'pms', 'scc': 'srp'}
# Obsolete MARC codes and the ISO 639-2 code whose names they take.
MARC = {'cam': 'khm', 'esp': 'epo', 'eth': 'gez', 'far': 'fao', 'fri': 'fry', 'gae': 'gla',
        'gal': 'orm', 'gua': 'grn', 'int': 'ina', 'iri': 'gle', 'lan': 'oci', 'lap': 'smi',
        'max': 'glv', 'mla': 'mlg', 'sao': 'smo', 'scc': 'srp', 'scr': 'hrv', 'snh': 'sin',
        'sso': 'sot', 'swz': 'ssw', 'tag': 'tgl', 'taj': 'tgk', 'tar': 'tat', 'tsw': 'tsn',
        'tru': 'chk'}
# Codes found under another ISO 639-3 code.
ISO639_3_ALIAS = {'lak': 'lbe', 'vog': 'mns'}


def first(name):
    return name.split('; ')[0]


def cap(name):
    return name[:1].upper() + name[1:]


def c_str(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def countries():
    ru = gettext.translation('iso_3166-1', '/usr/share/locale', ['ru'])
    ru3 = gettext.translation('iso_3166-3', '/usr/share/locale', ['ru'])
    cur = {e['alpha_3']: e for e in json.load(open(ISO + 'iso_3166-1.json'))['3166-1']}
    old = {e['alpha_3']: e for e in json.load(open(ISO + 'iso_3166-3.json'))['3166-3']}
    rows = []
    for a3 in COUNTRIES:
        if a3 in cur:
            e, cat = cur[a3], ru
        else:
            e, cat = old[a3], ru3
        en = e['name']
        rus = cap(cat.gettext(en))
        if a3 in FIXED_COUNTRIES:
            rus, en = FIXED_COUNTRIES[a3]
        num = FIXED_NUMERIC.get(a3, int(e['numeric']))
        rows.append((e['alpha_2'], a3, num, rus, en))
    return rows


def languages():
    ru2 = gettext.translation('iso_639-2', '/usr/share/locale', ['ru'])
    ru3 = gettext.translation('iso_639-3', '/usr/share/locale', ['ru'])
    by = {}
    for e in json.load(open(ISO + 'iso_639-2.json'))['639-2']:
        by[e['alpha_3']] = e
        if 'bibliographic' in e:
            by[e['bibliographic']] = e
    l3 = {e['alpha_3']: e for e in json.load(open(ISO + 'iso_639-3.json'))['639-3']}
    rows = []
    for code in LANGUAGES:
        two, alt = '', ''
        if code in by:
            e = by[code]
            two, alt = e.get('alpha_2', ''), e['alpha_3']
            en, rus = first(e['name']), first(ru2.gettext(e['name']))
        elif code in MARC:
            e = by[MARC[code]]
            en, rus = first(e['name']), first(ru2.gettext(e['name']))
        elif code in FIXED_LANGUAGES:
            rus, en = FIXED_LANGUAGES[code]
        else:
            e = l3[ISO639_3_ALIAS.get(code, code)]
            en = first(e['name'])
            rus = first(ru3.gettext(e['name']))
        if code in FIXED_LANGUAGES:
            rus, en = FIXED_LANGUAGES[code]
        alt = ALT_CODES.get(code, alt)
        rows.append((two, code, alt, LANGUAGE_NUMERIC.get(code, 0), cap(rus), en))
    return rows


def main():
    c = countries()
    lang = languages()
    out = ['// Generated by scripts/gen_iso_tables.py; do not edit. The Russian and English names are',
           '// data: a rebuild picks one of them by the interface language.',
           '#include "dvb/iso/iso_tables_data.h"', '',
           'const iso_3166_row iso_3166_rows[iso_3166_row_count] = {']
    for a2, a3, num, rus, en in c:
        out.append('    {%s, %s, %d, %s, %s},  // untranslated' % (c_str(a2), c_str(a3), num,
                                                                  c_str(rus), c_str(en)))
    out += ['};', '', 'const iso_639_row iso_639_rows[iso_639_row_count] = {']
    for two, code, alt, num, rus, en in lang:
        out.append('    {%s, %s, %s, %d, %s, %s},  // untranslated' % (c_str(two), c_str(code), c_str(alt), num,
                                                     c_str(rus), c_str(en)))
    out += ['};', '']
    open('dvb/iso/iso_tables_data.cpp', 'w').write('\n'.join(out))
    print(len(c), 'countries,', len(lang), 'languages,',
          sum(1 for r in lang if r[0]), 'with two letters,',
          sum(1 for r in lang if r[2] and r[2] != r[1]), 'with another T code')


main()
