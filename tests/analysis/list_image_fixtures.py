#!/usr/bin/python3
"""Drag-and-drop list images built with struct from the record layouts, one "name hex" line each.

The table in test_list_images.cpp is this script's output:
    /usr/bin/python3 tests/analysis/list_image_fixtures.py
"""
import struct

DESC, STREAM, PROGRAMME, PIDS = 0x74890001, 0x74890002, 0x74890003, 0x74890004
NONE_INPUT = 0xFFFFFFFF


def desc(pid, inp, tag, payload):
    return struct.pack('>HIBB', pid, inp, tag, len(payload)) + payload


def desc_image(descs, count=None):
    return struct.pack('>II', DESC, len(descs) if count is None else count) + b''.join(descs)


def stream(stream_type, inp, ipid, opid, descs):
    return struct.pack('>BIHH', stream_type, inp, ipid, opid) + desc_image(descs)


def stream_image(streams, count=None):
    return struct.pack('>II', STREAM, len(streams) if count is None else count) + b''.join(streams)


def sdt_flags(eit_pf, eit_schedule, running_status, free_ca):
    return eit_pf << 7 | eit_schedule << 6 | running_status << 3 | free_ca << 2


def programme(inp, ipn, pn, ipcr, opcr, ipmt, opmt, flags, name, pmt, sdt, streams,
              name_length=None):
    raw = name.encode('utf-8')
    return (struct.pack('>IHHHHHHBI', inp, ipn, pn, ipcr, opcr, ipmt, opmt, flags,
                        len(raw) if name_length is None else name_length)
            + raw + pmt + sdt + streams)


def programme_image(programmes, count=None):
    return (struct.pack('>II', PROGRAMME, len(programmes) if count is None else count)
            + b''.join(programmes))


def pids_image(pairs, count=None, tail=b''):
    body = b''.join(struct.pack('>IHH', inp, ipid, opid) for inp, ipid, opid in pairs)
    return struct.pack('>II', PIDS, len(pairs) if count is None else count) + body + tail


def service(service_type, provider, name):
    return bytes([service_type, len(provider)]) + provider + bytes([len(name)]) + name


CA_0B00 = desc(0x0100, 1, 0x09, bytes.fromhex('0b00e100'))
CA_0500 = desc(0x0200, 1, 0x09, bytes.fromhex('0500e200'))
SERVICE_A = desc(8191, NONE_INPUT, 0x48, service(1, b'P', b'A'))
STREAM_ID = desc(8191, 0, 0x52, b'\x05')
LANGUAGE = desc(8191, 0, 0x0A, b'rus\x00')
HTML_NAME = b'<b>x</b>&<img src=x>'
# A descriptor without payload; the test puts every registered tag in place of 0x0A.
EMPTY_PAYLOAD = desc(0x0123, 1, 0x0A, b'')

fixtures = [
    ('desc_empty', desc_image([])),
    ('desc_pid_2000', desc_image([desc(0x2000, NONE_INPUT, 0x52, b'\x01')])),
    ('desc_with_cat', desc_image([CA_0B00, SERVICE_A]) + desc_image([CA_0500])),
    ('desc_no_ca', desc_image([SERVICE_A, STREAM_ID])),
    ('desc_length_past_end', desc_image([], 1) + struct.pack('>HIBB', 8191, 0, 0x48, 10)
     + b'\x01\x00\x00\x00\x00'),
    ('desc_count_short', desc_image([SERVICE_A], 2)),
    ('desc_wrong_magic', struct.pack('>II', STREAM, 0)),
    ('desc_header_short', struct.pack('>I', DESC)),
    ('desc_cat_broken', desc_image([SERVICE_A]) + b'\x74\x89\x00'),
    ('stream_no_cat', stream_image([stream(2, 0, 0x101, 8191, [STREAM_ID, LANGUAGE]),
                                    stream(4, 1, 0x102, 8191, [])])),
    ('stream_with_cat', stream_image([stream(27, 1, 0x1FFE, 8191, [CA_0B00])])
     + desc_image([CA_0500])),
    ('stream_record_short', stream_image([], 1) + struct.pack('>BIHH', 2, 0, 0x101, 8191)
     + b'\x74\x89\x00\x01\x00\x00\x00'),
    ('stream_nested_bad', stream_image([], 1) + struct.pack('>BIHH', 2, 0, 0x101, 8191)
     + struct.pack('>II', DESC, 1) + b'\x00' * 7),
    ('programme_two', programme_image([
        programme(0, 5, 0, 0x100, 8191, 0x1000, 8191, sdt_flags(1, 0, 4, 0), 'Первый',
                  desc_image([LANGUAGE]), desc_image([SERVICE_A]),
                  stream_image([stream(2, 0, 0x101, 8191, [STREAM_ID]),
                                stream(4, 0, 0x102, 8191, [])])),
        programme(1, 0x0203, 0, 8191, 8191, 0x1001, 8191, sdt_flags(0, 1, 7, 1),
                  HTML_NAME.decode(), desc_image([]),
                  desc_image([desc(8191, NONE_INPUT, 0x48, service(0x19, b'', HTML_NAME))]),
                  stream_image([])),
    ]) + desc_image([])),
    ('programme_name_past_end', programme_image([
        programme(0, 1, 0, 8191, 8191, 8191, 8191, 0, 'abc', b'', b'', b'', name_length=4)])),
    ('programme_name_huge', programme_image([
        programme(0, 1, 0, 8191, 8191, 8191, 8191, 0, 'abc', b'', b'', b'',
                  name_length=0xFFFFFFFF)])),
    ('programme_sdt_bad', programme_image([
        programme(0, 1, 0, 8191, 8191, 8191, 8191, 0, 'A', desc_image([LANGUAGE]),
                  struct.pack('>II', PROGRAMME, 0), stream_image([]))])),
    ('programme_record_short', programme_image([], 1) + b'\x00' * 20),
    ('desc_empty_payload', desc_image([EMPTY_PAYLOAD])),
    ('programme_empty_payload', programme_image([
        programme(1, 7, 0, 0x100, 8191, 0x1000, 8191, sdt_flags(1, 0, 4, 0), 'E',
                  desc_image([EMPTY_PAYLOAD]), desc_image([EMPTY_PAYLOAD]),
                  stream_image([stream(2, 1, 0x101, 8191, [EMPTY_PAYLOAD])]))]) + desc_image([])),
    ('pids_empty', pids_image([])),
    ('pids_three_of_two', pids_image([(0, 0x100, 8191), (1, 0x200, 8191)], count=3)),
    ('pids_trailing', pids_image([(0, 0x100, 8191), (1, 0x1FFF, 8191)],
                                 tail=struct.pack('>IHH', 0, 0x300, 8191) + b'\x01')),
    ('pids_wrong_magic', struct.pack('>II', DESC, 0)),
    # What the writers give for the rows built in the test: a CA_descriptor's CA_PID moves into
    # the header and its payload says 0x1FFF with the reserved bits.
    ('written_drag', desc_image([desc(0x0100, 1, 0x09, bytes.fromhex('0b00ffff')), SERVICE_A])
     + desc_image([])),
    # Source rows written: two programmes without CA, the second without a service descriptor,
    # which gets one of type 0 with its display name for the image. The descriptors of an
    # input's rows carry that input.
    ('written_programmes', programme_image([
        programme(0, 5, 0, 0x200, 8191, 0x100, 8191, sdt_flags(1, 0, 4, 0), 'A', desc_image([]),
                  desc_image([desc(8191, 0, 0x48, service(1, b'Prov', b'A'))]),
                  stream_image([stream(2, 0, 0x101, 8191, [STREAM_ID])])),
        programme(1, 6, 0, 0x201, 8191, 0x110, 8191, sdt_flags(0, 1, 7, 1), 'Pn 0x0006',
                  desc_image([desc(8191, 1, 0x0A, b'rus\x00')]),
                  desc_image([desc(8191, NONE_INPUT, 0x48, service(0, b'', b'Pn 0x0006'))]),
                  stream_image([])),
    ]) + desc_image([])),
    ('written_streams', stream_image([stream(27, 1, 0x1FFE, 8191, [desc(8191, 1, 0x52, b'\x05')])])
     + desc_image([desc(0x0200, 1, 0x09, bytes.fromhex('0500ffff'))])),
    ('written_pids', pids_image([(0, 0x11, 8191), (1, 0x100, 8191), (1, 0x12, 8191)])),
]

for name, data in fixtures:
    print(name, data.hex())
