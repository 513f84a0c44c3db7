/*
 * Implements the services page against memory instead of a device, so that page tests can script
 * its inputs and look at its calls. Service lists live as tree nodes owned by the page: setters
 * replace them, getters hand out copies, and the destructor frees what is left. Checks and
 * corrections answer from values a test sets beforehand, while counters and lists of numbers
 * record how often and for which input or output the page was asked. Actions and the device merely
 * keep what they are given.
 */
#pragma once

// A services page of a made-up device kind for the page tests: a tree that loads and saves
// nothing, inputs kept as the programme numbers of their lists, one output kept as a node,
// scripted checks and corrections, and actions that say what they were made with.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "core/clist.h"
#include "core/exception.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "output/pages/services_page_base.h"
#include "output/tree/dvb_output_tree.h"
#include "support/file_answer.h"

namespace PageTest {

// Does no loading or saving; it just counts how often it is told that the services were written.
class Tree : public DvbOutputTree
{
public:
    using DvbOutputTree::DvbOutputTree;
    void loadFromNode(const tree_node*) override {}
    tree_node* saveToNode(bool) override { return nullptr; }
    void servicesWritten() override { ++written; }
    int written = 0;
};

// Keeps its constructor arguments in public fields, so a test can see which tree and value the
// page chose and whether a read or a write was meant.
class Action : public DeviceAction
{
public:
    Action(int type, DvbOutputTree* tree, int value, bool read)
        : DeviceAction(type), tree(tree), value(value), read(read)
    {
    }
    const char* name() const override { return "test_services"; }
    DvbOutputTree* tree;
    int value;
    bool read;
};

// Records what the page hands it.
class Dev : public Device
{
public:
    Dev(quint32 serial = 77) : Device(999, serial) {}
    const char* typeId() const override { return "tx_test_kind"; }
    bool actionFinished(DeviceAction* action, bool executed) override
    {
        // Stored as "type:executed", so type 12 with true gives "12:1".
        finished << QStringLiteral("%1:%2").arg(action->type()).arg(executed);
        return true;
    }
    QStringList finished;
};

// "pn,pn" of a list's services, ascending; "-" for a list without services.
inline QString programmes(const svc_list* list)
{
    // Sorted as numbers, so 2 comes before 10, and independent of the order in the list. A null
    // list and a list without services both give "-".
    QList<int> pns;
    for (const clist_item* i = list ? list->services : nullptr; i; i = clist_next(i))
        if (const svc_service* s = svc_item_service(i))
            pns << s->pn;
    std::sort(pns.begin(), pns.end());
    QStringList out;
    for (int pn : pns)
        out << QString::number(pn);
    return out.isEmpty() ? QStringLiteral("-") : out.join(QLatin1Char(','));
}

class Page : public ServicesPageBase
{
public:
    explicit Page(Device* device, int inputs = 10) : ServicesPageBase(device), m_inputs(inputs)
    {
        tree = new Tree(device, this);
    }
    ~Page() override
    {
        // The trees in scans and the output node belong to the page.
        for (tree_node* n : std::as_const(scans))
            tree_free(n);
        tree_free(output);
    }

    DvbOutputTree* outputTree() override { return tree; }
    Epg::EpgServicesInterfaceBase* epgServicesInterface() override { return nullptr; }
    int inputCount() const override { return m_inputs; }
    int outputCount() const override { return 1; }

    tree_node* inputServicesNode(int input, bool* empty) override
    {
        // The flag is only ever cleared here, so the caller has to set it to true first. The list
        // is parsed just to see whether it holds a service; the caller gets a copy of the node and
        // must free it.
        tree_node* n = scans.value(input);
        if (!n)
            return nullptr;
        svc_list* list = nullptr;
        if (svc_list_from_tree(n, &list) == 0 && list && list->services && empty)
            *empty = false;
        svc_list_free(list);
        return tree_node_copy(n);
    }
    tree_node* outputServicesNode(int, bool* empty) override
    {
        if (!output)
            return nullptr;
        // Unlike for inputs, the content isn't looked at: a stored output node counts as not
        // empty.
        if (empty)
            *empty = false;
        return tree_node_copy(output);
    }
    void setInputServices(int input, const svc_list* list) override
    {
        // The old tree is taken out of the map before it is freed. A null list then leaves the
        // input without an entry, but the call is still recorded.
        tree_free(scans.take(input));
        if (list)
            scans.insert(input, svc_list_to_tree(list));
        setCalls << input;
    }
    void loadOutputServices(int number, const tree_node* node) override
    {
        // The old node is freed before the copy is made, so node must not be the page's own
        // output.
        tree_free(output);
        output = tree_node_copy(node);
        loads << number;
    }
    ServicesCheck checkServices(QString* error) override
    {
        ++checkCalls;
        // Scripted results are used up one per call, first in first out; after the last one a
        // default ServicesCheck is returned. A result with code 5 gives the error "check 5", and
        // code 0 clears the text.
        const ServicesCheck c = checks.isEmpty() ? ServicesCheck{} : checks.takeFirst();
        if (error)
            *error = c.code ? QStringLiteral("check %1").arg(c.code) : QString();
        return c;
    }
    void fixServices(ServicesCheck& check) override
    {
        // Counted before the possible throw, so failed corrections are included. fixThrows takes
        // precedence over fixGives, and check stays as it was when fixGives has code 0.
        ++fixCalls;
        if (!fixThrows.isEmpty())
            throw Exception(fixThrows);
        if (fixGives.code)
            check = fixGives;
    }
    DeviceAction* newReadServicesAction(int type, DvbOutputTree* t) override
    {
        // A read has no value to carry, so -1 is passed.
        return new Action(type, t, -1, true);
    }
    DeviceAction* newWriteServicesAction(int type, DvbOutputTree* t, int value) override
    {
        return new Action(type, t, value, false);
    }

    // Input -> its programmes, for the inputs that hold a list.
    QMap<int, QString> inputs() const
    {
        QMap<int, QString> out;
        for (auto it = scans.constBegin(); it != scans.constEnd(); ++it) {
            // Starts as null so that programmes() has a defined argument if the node can't be
            // parsed.
            svc_list* list = nullptr;
            svc_list_from_tree(it.value(), &list);
            out.insert(it.key(), programmes(list));
            svc_list_free(list);
        }
        return out;
    }
    void setScan(int input, std::initializer_list<uint16_t> pns)
    {
        svc_list* list = svc_list_new(1, 1, nullptr);
        for (uint16_t pn : pns) {
            svc_service* s = svc_service_new(pn, nullptr);
            // Derived from the programme number, so programme 5 gets 0x105 and programmes in one
            // list differ. pcr_p is the same for them all.
            s->pmt_p = 0x100 + pn;
            s->pcr_p = 0x200;
            svc_list_append(&list->services, s);
        }
        // Replaces the tree directly without adding to setCalls, so a test's preparation doesn't
        // mix with the calls made by the page.
        tree_free(scans.take(input));
        scans.insert(input, svc_list_to_tree(list));
        svc_list_free(list);
    }

    Tree* tree;
    QMap<int, tree_node*> scans;
    tree_node* output = nullptr;
    QList<int> setCalls;
    QList<int> loads;
    QList<ServicesCheck> checks;
    int checkCalls = 0;
    int fixCalls = 0;
    QString fixThrows;
    ServicesCheck fixGives;

private:
    int m_inputs;
};

using TestSupport::FileAnswer;

}  // namespace PageTest
