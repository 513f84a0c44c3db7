"""Command line: python3 -m devsim [options]; see README.md."""

import argparse
import importlib
import sys

from .server import Simulator

# Device family -> module with FAMILY (the device class).
FAMILIES = {
    'v1': 'devsim.v1',
    'control': 'devsim.control_board',
    'netcfg': 'devsim.netcfg',
    'tesk': 'devsim.tesk_unit',
    'ipboard': 'devsim.ip_boards',
    'streamer': 'devsim.streamer',
    'muxer': 'devsim.muxer',
    'modulator': 'devsim.modulator_s2',
}


def number(text):
    return int(text, 0)


def main(argv=None):
    p = argparse.ArgumentParser(prog='python3 -m devsim',
                                description='Loopback device simulator (UDP and TCP).')
    p.add_argument('--family', default='v1', choices=sorted(FAMILIES))
    p.add_argument('--bind', default='127.0.0.1', help='address to listen on')
    p.add_argument('--udp-port', type=int, default=31144, help='UDP port, 0 = any, -1 = none')
    p.add_argument('--tcp-port', type=int, default=31145, help='TCP port, 0 = any, -1 = none')
    p.add_argument('--alt-address', default=None,
                   help='address of the second UDP socket (fault other_source)')
    p.add_argument('--serial', type=number, default=1234)
    p.add_argument('--serial-line', default=None, metavar='PATH',
                   help='also answer on this serial line (one end of a pty pair)')
    p.add_argument('--hardware-type', type=number, default=321)
    p.add_argument('--firmware', type=number, default=0x10100)
    p.add_argument('--boot-loader', action='store_true', help='the boot loader answers')
    p.add_argument('--protocol-version', type=number, default=1)
    p.add_argument('--max-packet', type=number, default=None,
                   help='largest command payload + 4, as reported by command 2 '
                        '(default: what the hardware type needs, see v1.MAX_PACKET_BY_TYPE)')
    p.add_argument('--hardware-version', type=number, default=0)
    p.add_argument('--exec', action='append', metavar='JSON',
                   help='control line run at start (repeatable)')
    p.add_argument('--stay', action='store_true', help='keep running when stdin ends')
    p.add_argument('--no-stdin', action='store_true', help='take no control lines')
    p.add_argument('--verbose', '-v', action='store_true', help='log traffic on stderr')
    args = p.parse_args(argv)
    family = importlib.import_module(FAMILIES[args.family]).FAMILY
    try:
        sim = Simulator(args, family(args))
    except OSError as e:
        sys.stderr.write('devsim: %s\n' % e)
        return 2
    try:
        sim.run()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
