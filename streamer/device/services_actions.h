#pragma once

#include <QByteArray>
#include <QCoreApplication>

#include "device/model/device_action.h"

class Device;
class DvbOutputTree;
struct tree_node;

namespace Streaming {

// The streamer's output configuration is an "out_services" node whose only child is "streams";
// the device settings keep it under that name.
// The device takes a packed programme list of 1 to this many bytes.
constexpr int kMaxServicesSize = 65000;

// The programme list as the device takes it: tree text with CR LF, BOM and no indentation,
// packed as one gzip member; empty when the tree does not write or pack.
QByteArray packServices(const tree_node* document);

// Uploads the output tree (types 128 and 129) or keeps it in the device model (130).
class WriteServicesAction : public DeviceAction
{
    Q_DECLARE_TR_FUNCTIONS(WriteServicesAction)

public:
    static constexpr const char* kName = "streamer_write_services_action";

    // `refusal` not 0: the page's check refused the list, nothing is sent.
    WriteServicesAction(int type, DvbOutputTree* tree, int refusal);
    ~WriteServicesAction() override;
    WriteServicesAction(const WriteServicesAction&) = delete;
    WriteServicesAction& operator=(const WriteServicesAction&) = delete;

    const char* name() const override { return kName; }

    int upload(quint32 serial);
    // After a successful upload the device's settings get what was sent; otherwise the tree as
    // it stands (no version advance).
    int store(Device* device, bool succeeded);

    // Sends a packed list within the device's limit; the size error is shown here.
    static int send(quint32 serial, const QByteArray& bytes);

    DvbOutputTree* tree() const { return m_tree; }
    int refusal() const { return m_refusal; }
    bool uploaded() const { return m_uploaded; }
    const tree_node* uploadedDocument() const { return m_document; }

private:
    DvbOutputTree* m_tree;
    int m_refusal;
    bool m_uploaded = false;
    tree_node* m_document = nullptr;
};

// Reads the device's programme list into the output tree; stores nothing.
class ReadServicesAction : public DeviceAction
{
    Q_DECLARE_TR_FUNCTIONS(ReadServicesAction)

public:
    static constexpr const char* kName = "streamer_read_services_action";

    ReadServicesAction(int type, DvbOutputTree* tree) : DeviceAction(type), m_tree(tree) {}
    const char* name() const override { return kName; }

    int download(quint32 serial);
    // The received bytes into the tree; the errors are shown here.
    int loadDocument(const QByteArray& bytes);

    DvbOutputTree* tree() const { return m_tree; }

private:
    DvbOutputTree* m_tree;
};

}  // namespace Streaming
