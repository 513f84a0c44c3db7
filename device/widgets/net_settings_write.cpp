#include "device/widgets/net_settings_write.h"

#include <QPushButton>

#include "core/device_error_text.h"
#include "device/io/device_io.h"
#include "device/io/io_param_map.h"
#include "device/model/device.h"
#include "device/widgets/device_page.h"

namespace {

// Connection types whose "host" is a network address.
constexpr int kIoTypeTcp = 1;
constexpr int kIoTypeUdp = 2;

}  // namespace

DeviceAction* NetSettingsWrite::action(QWidget* page, Device* dev, QString* error) const
{
    // Behind a control board the link does not depend on the device's address.
    if (!dev || dev->master())
        return make(false);

    const IoParamMap params = dev->ioParams();
    const int ioType = DeviceIo::typeOf(params);
    if (ioType != kIoTypeTcp && ioType != kIoTypeUdp)
        return make(true);
    if (!isValidNetMask(mask.value())) {
        if (error)
            *error = internalErrorText(subnetError);
        return nullptr;
    }
    // A host name cannot be compared with the new address; the user decides as for another
    // subnet.
    IpAddr host;
    const bool dotted = host.fromString(params.value(QLatin1String(IoParamKey::host)));
    if (dotted && host.isSameSubnet(ip, mask))
        return make(true);
    // The device keeps the address and port it has: the connection it is reached by (another
    // address, a forwarded port) has nothing to follow, and no question is needed.
    if (keepsAddress())
        return make(false);
    return ask(page);
}

DeviceAction* NetSettingsWrite::ask(QWidget* page) const
{
    QMessageBox box(icon, QObject::tr("Подтверждение"),
                    QObject::tr("Похоже, что новый IP адрес устройства и IP адрес подключения не "
                                "принадлежат к одной (под)сети.\nВы можете потерять связь с "
                                "устройством."),
                    QMessageBox::NoButton, page);
    box.setObjectName(QStringLiteral("subnet_question"));
    box.setInformativeText(QObject::tr("Изменить настройки устройства и параметры подключения?"));
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* deviceOnly =
        box.addButton(QObject::tr("Только настройки устройства"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == yes)
        return make(true);
    if (clicked == deviceOnly)
        return make(false);
    return new DeviceActionNone;
}
