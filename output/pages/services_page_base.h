#pragma once

#include <set>

#include "device/widgets/device_page.h"
#include "dvb/epg/tepg_scan_service_queries.h"

class DvbOutputTree;
struct s_remapping_params;
struct svc_list;
struct tree_node;
namespace Epg {
class EpgServicesInterfaceBase;
}
namespace Remap {
class NetRemapParams;
}

// The result of the output checks: the failed check's code and how it can be corrected
// (0 none, 1 by the user, 2 programme renumbering, 3 PID remapping, 4 network parameters).
struct ServicesCheck
{
    int code = 0;
    int severity = 0;
};

// The page on which a device's output is built: scans the inputs, starts EPG scans, exports
// and imports programme-list files, runs the remapping dialogs and turns read, write and store
// requests into device actions, checking the output before a write. The device kind's page
// gives the tree, the inputs and outputs, the checks and the actions.
class ServicesPageBase : public DevicePage
{
    Q_OBJECT

public:
    ServicesPageBase(Device* device, QWidget* parent = nullptr);

    const char* key() const override;
    QString title() const override;
    bool canLeave() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void actionDone(DeviceAction* action) override;

    virtual DvbOutputTree* outputTree() = 0;
    // A new interface; the caller owns it.
    virtual Epg::EpgServicesInterfaceBase* epgServicesInterface() = 0;
    virtual int inputCount() const = 0;
    virtual int outputCount() const = 0;
    // The scanned services of the input in tree form, owned by the caller, or null; *empty is
    // set to false when the input has programmes. Base: null, *empty untouched.
    virtual tree_node* inputServicesNode(int input, bool* empty);
    // The same for an output's configuration.
    virtual tree_node* outputServicesNode(int output, bool* empty);
    // Replaces the input's scanned services with a copy of the list; null clears the input.
    virtual void setInputServices(int input, const svc_list* list);
    // Replaces the output's configuration from the node, which stays the caller's.
    virtual void loadOutputServices(int output, const tree_node* node);
    // Runs the output checks; on failure the message goes to *error (may be null) and the
    // offending items are selected.
    virtual ServicesCheck checkServices(QString* error) = 0;
    // Corrects the configuration for the failed check; may change it, may throw.
    virtual void fixServices(ServicesCheck& check);
    // The device kind's read and write actions over the tree; the caller owns them.
    virtual DeviceAction* newReadServicesAction(int type, DvbOutputTree* tree) = 0;
    virtual DeviceAction* newWriteServicesAction(int type, DvbOutputTree* tree, int value) = 0;

    // The remapping options and the network remapping parameters of the application
    // settings, edited; true when accepted and stored (and copied to the caller).
    bool execRemappingDialog(s_remapping_params* options);
    bool execNetRemapDialog(Remap::NetRemapParams* params);
    // Keeps the output configuration in the device model without device I/O.
    bool storeServices();

public slots:
    void scanAllInputs();
    void scanInput(int input);
    void exportServices();
    void importServices();
    void scanAllInputsEpg();
    void scanInputEpg(int input);
    void scanOutputEpg(Epg::tepg_scan_service_queries queries);
    void scanEpg(Epg::tepg_scan_service_queries queries);

private:
    void scanInputs(const std::set<uint16_t>& inputs);
    void scanInputsEpg(const std::set<uint16_t>& inputs);
    std::set<uint16_t> allInputs() const;
    DeviceAction* checkedWriteAction(int type, QString* error);
};
