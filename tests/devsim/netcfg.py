"""Family `netcfg`: the v1 device with what a network-settings write can run into.

Control line, switched per test:

    {"cmd": "after_write", "store": {"gw": "10.0.0.9"}, "silent_short": 1}

  store         fields (mac, ip, mask, gw, port) that the device puts into the block it keeps
                from every command 7 instead of the values sent: it "stores another value".
  silent_short  after each command 7 the device does not answer the next N short information
                queries: its network module restarts and refuses the first reconnect.

Both stay until changed again ({"cmd": "after_write"} switches them off) or `reset`.
"""

from .device import netconfig_block, netconfig_fields
from .v1 import SHORT_INFO, V1Device

FIELDS = ('mac', 'ip', 'mask', 'gw', 'port')


class NetConfigDevice(V1Device):
    family = 'netcfg'

    def __init__(self, args):
        super().__init__(args)
        self.store_override = {}
        self.silent_short = 0
        self.silent_left = 0

    def cmd_set_netconfig(self, r, data, pkt):
        out = super().cmd_set_netconfig(r, data, pkt)
        if len(data) >= 20:
            if self.store_override:
                f = netconfig_fields(self.netconfig)
                f.update(self.store_override)
                self.netconfig = netconfig_block(f['mac'], f['ip'], f['mask'], f['gw'],
                                                 f['port'])
            self.silent_left = self.silent_short
        return out

    def on_short(self, pkt, transport):
        out = super().on_short(pkt, transport)
        if pkt.param_b == SHORT_INFO and self.silent_left > 0:
            self.silent_left -= 1
            self.count('refused_short')
            return []
        return out

    def control(self, req):
        if req['cmd'] == 'after_write':
            store = req.get('store') or {}
            self.store_override = {k: store[k] for k in FIELDS if k in store}
            self.silent_short = int(req.get('silent_short', 0))
            self.silent_left = 0
            return {'store': self.store_override, 'silent_short': self.silent_short}
        return super().control(req)


FAMILY = NetConfigDevice
