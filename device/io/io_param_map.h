#pragma once

#include <QMap>
#include <QString>

// Connection parameters: text key to text value. The one form in which a connection is
// stored, edited and handed to DeviceIo::create.
using IoParamMap = QMap<QString, QString>;

// Keys of an IoParamMap.
namespace IoParamKey {
inline constexpr char ioType[] = "io_type";  // connection type key ("udp", "tcp", ...)
inline constexpr char host[] = "host";       // dotted IPv4 text
inline constexpr char port[] = "port";       // UDP/TCP port, serial port name or board port index
inline constexpr char rate[] = "rate";       // baud rate
inline constexpr char bits[] = "bits";       // data bits 5..9
inline constexpr char parity[] = "parity";   // "none", "even", "odd"
inline constexpr char stop[] = "stop";       // "1", "1.5", "2"
}  // namespace IoParamKey
