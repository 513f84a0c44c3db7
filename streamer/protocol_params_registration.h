#pragma once

// Fills the streaming and the receiving protocol-parameter factories, once at start-up after the
// device creators and before any worker runs. Streaming: the creators of ids 0 to 4, UDP the
// default, and the protocol lists of the 10-input streamer (193) and of the IP output boards
// (257 and 705). Receiving: the creators of ids 0 to 3, the first the default, and the list of
// the IP input boards (321, 322 and 1089). Running it again changes nothing.
void registerProtocolParams();
