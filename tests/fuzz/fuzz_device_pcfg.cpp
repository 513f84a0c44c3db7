// Master configuration files ("*.pcfg") as a user may pick any file: whatever loads gives a
// configuration of usable records, which saves (an empty one refused without text) and loads
// again; from then on saving and loading change nothing.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "core/error_codes.h"
#include "device/io/serial_io.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/model/slave_record.h"

namespace {

// A board behind a master's port, reached by "rs232_brd" with defaults per port.
class BoardIoInfo : public DeviceIoInfo
{
public:
    TypeSet ioTypes() const override { return {}; }
    TypeSet slaveIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
    IoParamMap defaultSlaveIoParams(const QString& type, int port) const override
    {
        return boardSlaveSerialParams(type, port);
    }
};

template <bool Serial>
class FuzzBoard : public DeviceMixinFullT<FuzzBoard<Serial>>
{
public:
    static constexpr bool kHasSerialNumber = Serial;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<FuzzBoard<Serial>>::DeviceMixinFullT;
    static const char* classTypeId() { return Serial ? "modulator-dvb-s2" : "tuner-oem"; }
    static QString classTypeName() { return QStringLiteral("Board"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo()
    {
        return QSharedPointer<DeviceIoInfo>(new BoardIoInfo);
    }
};

QTemporaryDir* dir = nullptr;

bool writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

// Saves and loads back; false when either fails where it should not.
bool roundTrip(const SlaveConfig& config, const QString& path, SlaveConfig& back)
{
    QString error;
    const int rc = saveSlaveConfigFile(config, path, error);
    if (config.isEmpty())
        return rc == hek_err::BAD_ARGUMENT && error.isEmpty();
    if (rc != 0 && rc != hek_err::TREE_TEXT_CUT)
        return false;
    return loadSlaveConfigFile(path, back, error) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static int qargc = 1;
    static char* qargv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QCoreApplication(qargc, qargv);
    dir = new QTemporaryDir;
    DeviceFactory& f = DeviceFactory::instance();
    f.registerCreator(641, new DeviceCreatorFullT<FuzzBoard<false>, 641>, false);
    f.registerCreator(897, new DeviceCreatorFullT<FuzzBoard<true>, 897>, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString in = dir->filePath(QStringLiteral("in.pcfg"));
    const QString again = dir->filePath(QStringLiteral("again.pcfg"));
    if (!writeFile(in, data, size))
        return 0;
    SlaveConfig config;
    QString error;
    bool cut = false;
    if (loadSlaveConfigFile(in, config, error, &cut) != 0) {
        if (!config.isEmpty() || error.isEmpty())
            __builtin_trap();
        return 0;
    }
    for (auto it = config.constBegin(); it != config.constEnd(); ++it) {
        const SlaveRecord& r = it.value();
        if (it.key() < 0 || r.isEmpty() || r.group > 8 || r.serial > 0x7FFFFFFFu)
            __builtin_trap();
    }
    // The first save settles what the file form cannot keep (a trimmed alias, an item without
    // a group); after it a save and a load change nothing.
    SlaveConfig settled;
    if (!roundTrip(config, again, settled))
        __builtin_trap();
    if (config.isEmpty())
        return 0;
    SlaveConfig stable;
    if (!roundTrip(settled, again, stable) || stable != settled)
        __builtin_trap();
    return 0;
}
