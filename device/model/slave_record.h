#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include "core/error_codes.h"

#include "device/io/io_param_map.h"

struct tree_node;
class Device;
class DeviceManager;

// Which board sits on one port of a master.
struct SlaveRecord
{
    int type = 0;            // hardware type; 0 in an empty record
    quint32 serial = 0;      // 0 for kinds without serial numbers
    bool hasSerial = false;  // the kind has serial numbers
    IoParamMap ioParams;     // how the board is reached behind the port
    QString alias;
    quint8 group = 0;        // 0: no group, else 1..8
    quint8 item = 0;         // number within the group

    bool isEmpty() const { return type == 0; }
    bool operator==(const SlaveRecord& other) const;
    bool operator!=(const SlaveRecord& other) const { return !(*this == other); }
};

// A master's slave configuration: port number to record.
using SlaveConfig = QMap<int, SlaveRecord>;

// Letters in front of a port's user-data block: "K" carries group and item, the older "J"
// does not.
constexpr char kSlaveFrameLetter = 'K';
constexpr char kSlaveFrameLetterOld = 'J';

// The binary record body (length byte first) for that port; the alias is not part of it.
QByteArray encodeSlaveRecords(const SlaveRecord& record, int port);
// Read a "K" / "J" body; false (the record empty, its alias kept) when it does not read.
bool decodeSlaveRecords(const QByteArray& bytes, int port, SlaveRecord& record);
bool decodeSlaveRecordsAlt(const QByteArray& bytes, int port, SlaveRecord& record);

// A port's user-data block: "K", the body, the CRC-32/MPEG-2 of the body (big-endian).
QByteArray encodePortUserData(int port, const SlaveRecord& record);
// Reads a "K" or "J" block; false for anything that fails a check (a free port).
bool decodePortUserData(int port, const QByteArray& block, SlaveRecord& record);
// Every port from 0 to portCount - 1: its block, or empty for a port without a slave.
QMap<int, QByteArray> encodeSlaveConfig(const SlaveConfig& config, int portCount);
// The records of the blocks that decode.
SlaveConfig decodeSlaveConfig(const QMap<int, QByteArray>& blocks);

// Node form ("*.pcfg" files, master configuration nodes); the caller owns the nodes.
tree_node* slaveRecordToNode(const SlaveRecord& record, const char* portName);
// The first node of the chain in port order; null for an empty configuration.
tree_node* slaveRecordsToNode(const SlaveConfig& config);
// *droppedNames (optional) grows by the connection parameters left out for unsavable names.
SlaveRecord slaveRecordFromNode(const tree_node* node, bool& ok, int* droppedNames = nullptr);
SlaveConfig slaveRecordsFromNode(const tree_node* first, int* droppedNames = nullptr);

// "*.pcfg" files: the node form, compressed. 0, or the code of the failed save with its text;
// hek_err::TREE_TEXT_CUT: saved, but a value longer than 4096 bytes was cut (the text says so).
// An empty configuration has no node form: hek_err::BAD_ARGUMENT with no text.
int saveSlaveConfigFile(const SlaveConfig& config, const QString& path, QString& error);
// 0 and every usable record of the file (ports not checked against any board), or the code
// with its text. *cut: the file read, but a value longer than 4096 bytes in it was cut.
// *droppedNames: connection parameters of the records left out for unsavable names.
int loadSlaveConfigFile(const QString& path, SlaveConfig& config, QString& error,
                        bool* cut = nullptr, int* droppedNames = nullptr);

// Makes the master's slave devices match the configuration, through the manager
// (DeviceManager::instance() when none). 0, or SLAVE_UPDATE_INCOMPLETE when a step was
// refused; ports handled before keep their changes.
int updateSlaveDevices(Device* master, const SlaveConfig& config, DeviceManager* manager = nullptr);
