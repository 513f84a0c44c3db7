/*
 * Shows the services of ten inputs beside one editable output tree, and checks, repairs and remaps
 * that output. loadFromModel fills both trees from the device's stored settings, while
 * setInputServices keeps the source tree and those settings in step. Checks and remappings are
 * processors that a TreeWalker takes over the output tree; they report failure by exceptions, and
 * the items these carry get selected. One set of limits goes to the tree, the checker and the PID
 * remapper, so they work to the same bounds. The tree's treeChanged signal marks the page as
 * changed.
 */
#include "streamer/pages/streamer10_services_page.h"

#include <QGridLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <climits>

#include "analysis/source/txdvb_tree.h"
#include "core/exception.h"
#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/taction.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "output/checks/check_messages.h"
#include "output/net_remap_params.h"
#include "output/remap/net_remapper.h"
#include "output/remapping_settings.h"
#include "output/s_remapping_params.h"
#include "output/tree/streamer_output_items.h"
#include "output/tree/tree_walker.h"
#include "streamer/device/services_actions.h"
#include "streamer/tree/streamer_checking_proc.h"
#include "streamer/tree/streamer_epg_services_interface.h"
#include "streamer/tree/streamer_output_tree.h"
#include "streamer/tree/streamer_remapping_proc.h"

namespace StreamingUi {

namespace {

// Walk depths: 255 goes with walks that start from the whole tree, 5 with the remapping of a
// single output stream.
constexpr uint8_t kWholeTree = 255;
constexpr uint8_t kOneStream = 5;
// Stored scans have a name per input; loadFromModel renames its copy of each to this common name
// before parsing it.
constexpr char kScanNode[] = "servs";

}  // namespace

s_check_limits Streamer10ServicesPage::streamerLimits()
{
    s_check_limits limits;
    limits.maxInputs = kInputs;
    limits.maxOutputStreams = 256;
    // INT_MAX switches a bound off in practice, since no int count can exceed it.
    limits.maxProgrammesPerStream = INT_MAX;
    limits.maxProgrammes = 1024;
    limits.reserved = INT_MAX;
    limits.maxPidsPerInput = 256;
    limits.maxPidsPerStream = INT_MAX;
    // Equals the per-input bound taken over all inputs: 10 * 256 = 2560.
    limits.maxPids = 2560;
    limits.maxFecStreams = 1;
    return limits;
}

QString Streamer10ServicesPage::sortIconName(const QString& language)
{
    return language == QLatin1String("ru") ? QStringLiteral("sort_action") : QStringLiteral("sort_eng_action");
}

Streamer10ServicesPage::Streamer10ServicesPage(Device* device, QWidget* parent)
    : ServicesPageBase(device, parent), m_limits(streamerLimits())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_toolBar = new ttoolbar(this);
    m_toolBar->setIconSize(QSize(16, 16));
    const ticon_store& icons = ticon_store::instance();
    m_scanEpg = m_toolBar->addAction(icons.icon(QStringLiteral("scan_epg")), QString());
    // Made without an icon because the picture depends on the interface language; relang sets it.
    m_sort = m_toolBar->addAction(QIcon(), QString());
    m_open = m_toolBar->addAction(icons.icon(QStringLiteral("open_file")), QString());
    m_save = m_toolBar->addAction(icons.icon(QStringLiteral("save_file")), QString());
    layout->addWidget(m_toolBar);

    auto* splitter = new tsplitter(Qt::Horizontal, this);
    m_source = new txdvb_tree(kInputs, true, splitter);
    // Has no parent yet; adding it to the splitter below gives it one.
    m_tree = new Streamer10OutputTree(device);
    m_tree->setCheckLimits(m_limits);
    m_tree->ensureRootItem();
    splitter->addWidget(m_source);
    splitter->addWidget(m_tree);
    m_source->setColumnHidden(1, true);
    m_tree->setColumnHidden(1, true);
    layout->addWidget(splitter, 1);

    // The scan at the left, the two remappings stacked at the right: in one row they would
    // make the page wider than the main window at its smallest.
    auto* row = new QGridLayout;
    m_scanButton = new tpushbutton(false, this);
    m_scanMenu = new QMenu(m_scanButton);
    m_programmeScanMenu = m_scanMenu->addMenu(QString());
    m_epgScanMenu = m_scanMenu->addMenu(QString());
    m_scanAll = m_programmeScanMenu->addAction(QString());
    m_scanAllEpg = m_epgScanMenu->addAction(QString());
    // Both lists are filled in input order, so a position in them is the input's index, which
    // relang relies on. The lambdas capture i by value because the loop variable is gone by the
    // time an action fires.
    for (int i = 0; i < kInputs; ++i) {
        QAction* scan = m_programmeScanMenu->addAction(QString());
        connect(scan, &QAction::triggered, this, [this, i] { scanInput(i); });
        m_scanInputs << scan;
        QAction* epg = m_epgScanMenu->addAction(QString());
        connect(epg, &QAction::triggered, this, [this, i] { scanInputEpg(i); });
        m_scanInputsEpg << epg;
    }
    m_scanButton->setMenu(m_scanMenu);
    m_netRemapButton = new tpushbutton(false, this);
    m_remapButton = new tpushbutton(false, this);
    row->addWidget(m_scanButton, 0, 0);
    row->setColumnStretch(1, 1);
    row->addWidget(m_netRemapButton, 0, 2);
    row->addWidget(m_remapButton, 1, 2);
    layout->addLayout(row);

    connect(m_scanEpg, &QAction::triggered, this, &Streamer10ServicesPage::scanOutputEpg);
    connect(m_sort, &QAction::triggered, m_tree, &StreamerOutputTree::sortAllServices);
    connect(m_open, &QAction::triggered, this, &ServicesPageBase::importServices);
    connect(m_save, &QAction::triggered, this, &ServicesPageBase::exportServices);
    connect(m_scanAll, &QAction::triggered, this, &ServicesPageBase::scanAllInputs);
    connect(m_scanAllEpg, &QAction::triggered, this, &ServicesPageBase::scanAllInputsEpg);
    connect(m_netRemapButton, &QPushButton::clicked, this, &Streamer10ServicesPage::netConfigAllStreams);
    connect(m_remapButton, &QPushButton::clicked, this, &Streamer10ServicesPage::remapAllStreams);
    connect(m_tree, &StreamerOutputTree::needRemap, this, &Streamer10ServicesPage::remapSingleStream);
    // An edit in the output tree marks the page changed. loadFromModel blocks the tree's signals
    // so that loading does not count as an edit.
    connect(m_tree, &DvbTreeBase::treeChanged, this, qOverload<>(&DevicePage::setChanged));
    connect(m_source, &txdvb_tree::sgn_services_scan, this, &ServicesPageBase::scanInput);
    connect(m_source, &txdvb_tree::sgn_epg_scan, this, &ServicesPageBase::scanInputEpg);
    connect(m_source, &txdvb_tree::sgn_scan_epg_services, this, &ServicesPageBase::scanEpg);
    // Both trees show formatted numbers, so they are refreshed when the application's formats
    // change.
    connect(AppWindow::notifier(), &AppWindowNotifier::numberFormatsChanged, this,
            &Streamer10ServicesPage::updateAll);

    // Comes after the menus, actions and per-input lists are built, since it walks through them to
    // give them their first texts.
    relang();
    addPageAction(DeviceAction::Poll);
    addPageAction(DeviceAction::Write);
}

QString Streamer10ServicesPage::title() const
{
    return tr("Список программ");
}

void Streamer10ServicesPage::relang()
{
    ServicesPageBase::relang();
    m_source->refresh();
    m_tree->retranslate();
    m_programmeScanMenu->setTitle(tr("Сканировать программы"));
    m_scanAll->setText(tr("Сканировать программы всех входов"));
    m_epgScanMenu->setTitle(tr("Сканировать EPG"));
    m_scanAllEpg->setText(tr("Сканировать EPG всех входов"));
    for (int i = 0; i < kInputs; ++i) {
        // Inputs count from 0 in the code and from 1 on screen: index 0 reads as input 1 and index
        // 9 as input 10.
        m_scanInputs.at(i)->setText(tr("Сканировать программы входа %1").arg(i + 1));
        m_scanInputsEpg.at(i)->setText(tr("Сканировать EPG входа %1").arg(i + 1));
    }
    m_scanButton->setText(tr("Сканирование"));
    m_remapButton->setText(tr("Переназначение PID-ов / номеров программ"));
    m_netRemapButton->setText(tr("Переназначение сетевых настроек"));
    m_scanEpg->setText(tr("Сканировать входное EPG программ\nвыходного потока"));
    m_sort->setText(tr("Сортировать список программ"));
    m_sort->setIcon(ticon_store::instance().icon(sortIconName(application_language())));
    m_open->setText(tr("Открыть список программ"));
    m_save->setText(tr("Сохранить список программ"));
}

void Streamer10ServicesPage::loadFromModel()
{
    // Done before the device is tested, so a page without a device does not keep showing earlier
    // scans.
    for (int i = 0; i < kInputs; ++i)
        m_source->clear_input(i);
    Device* dev = device();
    if (!dev)
        return;
    for (int i = 0; i < kInputs; ++i) {
        // The node is a copy owned by this function, so it is freed at the end of the pass; an
        // input without a stored scan stays cleared.
        tree_node* node = dev->copySettingsNode(svc_scan_node_name(i).constData());
        if (!node)
            continue;
        tree_node_rename(node, kScanNode);
        svc_list* list = nullptr;
        if (svc_list_from_tree(node, &list) == 0 && list) {
            // The list is tied to its input before the source tree receives it. Ownership stays
            // here, and the list is freed below whether or not parsing succeeded.
            svc_list_set_input(list, i);
            m_source->set_input_services(i, list);
        }
        svc_list_free(list);
        tree_free(node);
    }
    m_source->refresh();
    if (tree_node* out = dev->copySettingsNode(svc_node_names::out_services)) {
        // The previous blocking state is restored afterwards rather than simply switched off, so a
        // block set by a caller survives.
        const bool blocked = m_tree->blockSignals(true);
        m_tree->loadFromNode(out);
        m_tree->blockSignals(blocked);
        tree_free(out);
    }
    // The tree's flag is reset first and the page's last, so a signal the tree may send during its
    // own reset cannot leave the page marked as changed.
    m_tree->setChanged(false);
    setChanged(false);
}

DvbOutputTree* Streamer10ServicesPage::outputTree()
{
    return m_tree;
}

Epg::EpgServicesInterfaceBase* Streamer10ServicesPage::epgServicesInterface()
{
    return new Epg::StreamerEpgServicesInterface(m_tree);
}

// The flag is only ever lowered to false. A caller can therefore set it to true once, pass it
// through several inputs and learn at the end whether any of them had services. The returned node
// passes to the caller, while the list is released here.
tree_node* Streamer10ServicesPage::inputServicesNode(int input, bool* empty)
{
    svc_list* list = m_source->input_services(input);
    if (!list)
        return nullptr;
    tree_node* node = svc_list_to_tree(list);
    if (node && empty && list->services)
        *empty = false;
    svc_list_free(list);
    return node;
}

tree_node* Streamer10ServicesPage::outputServicesNode(int output, bool* empty)
{
    // There is one output, number 0; other numbers have no node.
    if (output != 0)
        return nullptr;
    tree_node* node = m_tree->saveToNode(false);
    StreamerOutputItem* root = m_tree->rootItem();
    // A saved tree can yield a node without holding any output stream, so emptiness is judged by
    // the root's streams and not by the node.
    if (node && empty && root && !root->outputStreams().isEmpty())
        *empty = false;
    return node;
}

// Updates the view first and the stored settings second, so the view follows even without a
// device. A null list clears the input in both places, and an index outside 0 to 9 is ignored.
void Streamer10ServicesPage::setInputServices(int input, const svc_list* list)
{
    if (input < 0 || input >= kInputs)
        return;
    if (list)
        m_source->set_input_services(input, list);
    else
        m_source->clear_input(input);
    m_source->refresh();
    Device* dev = device();
    if (!dev)
        return;
    // A list that yields no node is treated like a missing one: the stored scan is removed, so
    // that loadFromModel does not bring an outdated one back.
    tree_node* node = list ? svc_list_to_tree(list) : nullptr;
    if (!node) {
        dev->removeSettingsNode(svc_scan_node_name(input).constData());
        return;
    }
    // This per-input name is the one loadFromModel looks up. The tree_ptr then takes over the
    // node, so it is not freed here.
    tree_node_rename(node, svc_scan_node_name(input).constData());
    dev->putSettingsNode(tree_ptr(node));
}

void Streamer10ServicesPage::loadOutputServices(int output, const tree_node* node)
{
    if (output == 0)
        m_tree->loadFromNode(node);
}

// The checker reports a problem by throwing, which ends the walk, so one call returns one problem.
// Its items are selected for the user, and its code and severity are what fixServices chooses the
// repair by. A walk that completes gives a default result and an emptied error text.
ServicesCheck Streamer10ServicesPage::checkServices(QString* error)
{
    TreeWalker walker;
    Checks::StreamerCheckingProc proc(&walker);
    proc.setLimits(m_limits);
    try {
        walker.walkTree(m_tree, &proc, kWholeTree);
    } catch (const Checks::CheckException& e) {
        m_tree->select_items(e.items);
        m_tree->setFocus();
        if (error)
            *error = e.error.text();
        return {e.error.code, Checks::errorSeverity(e.error.code)};
    }
    if (error)
        error->clear();
    return {};
}

void Streamer10ServicesPage::fixServices(ServicesCheck& check)
{
    // Tested before the severity, because this code has its own repair in the tree whatever
    // severity it carries.
    if (check.code == 12) {
        m_tree->fixFecStreamsCount();
        return;
    }
    switch (check.severity) {
    case 2:
    // Passing false lets a failed repair reach the caller as an exception instead of ending in a
    // message box here.
    case 3: remap(nullptr, false); break;
    case 4: netConfig(false); break;
    default: break;
    }
}

DeviceAction* Streamer10ServicesPage::newReadServicesAction(int type, DvbOutputTree* tree)
{
    return new Streaming::ReadServicesAction(type, tree);
}

DeviceAction* Streamer10ServicesPage::newWriteServicesAction(int type, DvbOutputTree* tree, int value)
{
    return new Streaming::WriteServicesAction(type, tree, value);
}

void Streamer10ServicesPage::updateAll()
{
    m_source->refresh();
    if (StreamerOutputItem* root = m_tree->rootItem())
        root->refreshTree(true, false);
}

// Returns before the options dialog opens if the stream has no programmes to remap.
void Streamer10ServicesPage::remapSingleStream(OutputStreamItem* stream)
{
    if (!stream || !stream->programmesRoot() || stream->programmesRoot()->childCount() == 0)
        return;
    remap(stream, true);
}

void Streamer10ServicesPage::remapAllStreams()
{
    StreamerOutputItem* root = m_tree->rootItem();
    if (!root || root->outputStreams().isEmpty())
        return;
    remap(nullptr, true);
}

// Results are applied only once the walk has finished without an exception, so a failed walk
// applies nothing. Cancelling the dialog returns quietly, also when fixServices made the call.
void Streamer10ServicesPage::remap(OutputStreamItem* stream, bool boxErrors)
{
    s_remapping_params options;
    if (!execRemappingDialog(&options))
        return;
    TreeWalker walker;
    Remap::StreamerRemappingProc proc(&walker);
    proc.setLimits(m_limits);
    proc.setOptions(options);
    try {
        if (stream)
            walker.walkItem(stream, &proc, kOneStream);
        else
            walker.walkTree(m_tree, &proc, kWholeTree);
        if (!proc.nothingRemapped()) {
            // Holds back repainting while results are applied and items selected, so the tree is
            // redrawn once.
            m_tree->setUpdatesEnabled(false);
            const QList<QTreeWidgetItem*> changed = proc.applyResults();
            m_tree->select_items(changed);
            m_tree->setUpdatesEnabled(true);
            m_tree->setChanged(true);
        }
        // Shown even when nothing was remapped, so the user can tell that the run has ended.
        MsgBox::message(boxParent(), tr("Переназначено номеров программ: %1\nПереназначено PID-ов: %2")
                                         .arg(proc.renumberedCount())
                                         .arg(proc.remappedCount()));
    } catch (const Checks::CheckException& e) {
        // Unlike the general exception below, this one carries the items concerned. They are
        // selected before the error is shown or passed on, so both kinds of caller leave the user
        // at the right place.
        m_tree->select_items(e.items);
        m_tree->setFocus();
        if (!boxErrors)
            throw;
        MsgBox::error(boxParent(), e.error.text());
    } catch (const Exception& e) {
        m_tree->setFocus();
        if (!boxErrors)
            throw;
        MsgBox::error(boxParent(), e.message());
    }
}

void Streamer10ServicesPage::netConfigAllStreams()
{
    netConfig(true);
}

void Streamer10ServicesPage::netConfig(bool boxErrors)
{
    Remap::NetRemapParams params;
    if (!execNetRemapDialog(&params))
        return;
    TreeWalker walker;
    Remap::NetRemapper remapper(params, &walker);
    try {
        walker.walkTree(m_tree, &remapper, kWholeTree);
        // There are three outcomes: an empty remapper leaves tree and selection alone, results
        // without changed items only clear the selection, and changed items are selected and mark
        // the tree as changed.
        if (!remapper.isEmpty()) {
            m_tree->setUpdatesEnabled(false);
            const QList<QTreeWidgetItem*> changed = remapper.changedItems();
            if (changed.isEmpty()) {
                m_tree->clearSelection();
            } else {
                m_tree->select_items(changed);
                m_tree->setChanged(true);
            }
            m_tree->setUpdatesEnabled(true);
        }
    } catch (const Remap::NetRemapException& e) {
        m_tree->select_items(e.items());
        m_tree->setFocus();
        if (!boxErrors)
            throw;
        MsgBox::error(boxParent(), e.message());
    } catch (const Exception& e) {
        m_tree->setFocus();
        if (!boxErrors)
            throw;
        MsgBox::error(boxParent(), e.message());
    }
}

void Streamer10ServicesPage::scanOutputEpg()
{
    // The map is keyed by a pair of numbers, so a pair collected twice leads to a single query.
    QMap<QPair<int, uint16_t>, QString> programmes;
    if (StreamerOutputItem* root = m_tree->rootItem())
        root->collectProgrammes(programmes);
    Epg::tepg_scan_service_queries queries;
    for (auto it = programmes.constBegin(); it != programmes.constEnd(); ++it)
        queries.add(uint16_t(it.key().first), it.key().second, it.value());
    // The qualifier is needed because this class's own slot of the same name hides the base
    // method.
    ServicesPageBase::scanOutputEpg(queries);
}

}  // namespace StreamingUi
