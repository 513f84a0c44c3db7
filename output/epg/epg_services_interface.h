#pragma once

#include <QObject>

namespace Epg {

// How the EPG reaches the output programmes of a page's output tree; the device kinds
// implement it over their own trees.
class EpgServicesInterfaceBase : public QObject
{
    Q_OBJECT

public:
    ~EpgServicesInterfaceBase() override;

protected:
    explicit EpgServicesInterfaceBase(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace Epg
