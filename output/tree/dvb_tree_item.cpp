/*
 * Implements the rows of the output tree: how they find one another, redraw their two columns and
 * keep descriptors and programme parameters. A programme row holds the parameter record; its PMT,
 * PCR and number rows keep no copy and climb to it through programme() when they write their
 * captions. Setters therefore store first and redraw afterwards, and a false refresh argument
 * leaves the redraw to the caller. Descriptors belong to descriptor rows, whose children are
 * detail rows of another class, so recursive walks handle two kinds of child. A programme's
 * service name and type are read from the service descriptor under its SDT row.
 */
#include "output/tree/dvb_tree_item.h"

#include <set>
#include <tuple>

#include "core/dvb_tag.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/desc/txdvb_desc_editor_registry.h"
#include "dvb/names/dvb_names.h"
#include "dvb/widgets/dvb_service_icons.h"
#include "dvb/widgets/tcolor_delg.h"
#include "output/model/output_records.h"
#include "output/tree/dvb_tree_base.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"

namespace {

template <class F>
void forEachChild(const QTreeWidgetItem* item, F&& f)
{
    for (int i = 0; i < item->childCount(); ++i)
        f(item->child(i));
}

// CA descriptors that differ only in their CA_PID are one: input, source PID, then CA system.
using CaKey = std::tuple<int32_t, uint16_t, uint16_t>;

CaKey caKey(const txdvb_desc* desc)
{
    // Preset because the result of parse_ca is not checked: if the call writes nothing, the key
    // carries system 0.
    uint16_t system = 0;
    desc->parse_ca(&system, nullptr, nullptr);
    const txdvb_pid_ref ref = desc->pid_ref();
    return {ref.input_index, ref.pid, system};
}

// The object is created from the tag first, so that assign fills one of the class registered for
// it. The caller owns the result and must delete it or hand it to an item.
txdvb_desc* copyOf(const txdvb_desc* desc)
{
    txdvb_desc* copy = txdvb_desc_create(desc->tag());
    copy->assign(*desc);
    return copy;
}

}  // namespace

DvbTreeItem::DvbTreeItem(int type) : ttreewidget_item(type)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

// Stores the pair only; column 1 keeps its old text until updateBitrateText runs.
void DvbTreeItem::setBitrates(int32_t average, int32_t maximum)
{
    m_average = average;
    m_maximum = maximum;
}

void DvbTreeItem::resetBitrates(bool recursive)
{
    m_average = m_maximum = -1;
    if (!recursive)
        return;
    // Output-tree rows recurse through their own method, descriptor detail rows through the free
    // functions for txdvb_item. A child of neither kind is passed over.
    forEachChild(this, [](QTreeWidgetItem* c) {
        if (auto* item = cast(c))
            item->resetBitrates(true);
        else if (auto* si = dynamic_cast<txdvb_item*>(c))
            ttreewidget_item_clear_bitrates(si, true, true);
    });
}

void DvbTreeItem::updateBitrateText(bool recursive)
{
    if (recursive) {
        forEachChild(this, [](QTreeWidgetItem* c) {
            if (auto* item = cast(c))
                item->updateBitrateText(true);
            else if (auto* si = dynamic_cast<txdvb_item*>(c))
                ttreewidget_item_show_bitrates(si, true);
        });
    }
    set_text_silently(BitrateColumn, tcolor_delg::bitrate_pair_text(m_average, m_maximum));
}

void DvbTreeItem::refreshCaptions(bool recursive)
{
    if (recursive) {
        forEachChild(this, [](QTreeWidgetItem* c) {
            if (auto* item = cast(c))
                item->refreshCaptions(true);
            else if (auto* si = dynamic_cast<txdvb_item*>(c))
                ttreewidget_item_update_captions(si, true);
        });
    }
    refreshCaption();
}

// Works bottom up: the children are finished before the row writes its own caption and calls
// stateChanged. With bitrates false, column 1 of the output-tree rows is left alone.
void DvbTreeItem::refreshTree(bool recursive, bool bitrates)
{
    if (recursive) {
        forEachChild(this, [bitrates](QTreeWidgetItem* c) {
            if (auto* item = cast(c))
                item->refreshTree(true, bitrates);
            else if (auto* si = dynamic_cast<txdvb_item*>(c))
                ttreewidget_item_refresh(si, true, bitrates);
        });
    }
    if (bitrates)
        updateBitrateText(recursive);
    refreshCaption();
    stateChanged();
}

// Goes one level deep: grandchildren keep their texts, and a descriptor's detail rows are skipped
// because cast gives null for them.
void DvbTreeItem::refreshWithChildren()
{
    forEachChild(this, [](QTreeWidgetItem* c) {
        if (auto* item = cast(c)) {
            item->updateBitrateText(false);
            item->refreshCaption();
            item->stateChanged();
        }
    });
    updateBitrateText(false);
    refreshCaption();
    stateChanged();
}

// Writes no caption. For a programme it changes only the stored name, which the next
// refreshCaption replaces with the descriptor's name if that can be read.
void DvbTreeItem::renameTo(const QString& text)
{
    if (renameKind() != 0)
        setTitle(text);
}

// A child is tested before its own subtree, and that subtree before the next sibling. So a match
// nested under child 0 wins over child 1 itself. The row it is called on is not tested.
DvbTreeItem* DvbTreeItem::findChildOfType(int type) const
{
    for (int i = 0; i < childCount(); ++i) {
        QTreeWidgetItem* c = child(i);
        auto* item = cast(c);
        if (c->type() == type && item)
            return item;
        if (item) {
            if (DvbTreeItem* found = item->findChildOfType(type))
                return found;
        }
    }
    return nullptr;
}

namespace {

// The nearest output-tree row above the item that the test accepts; the search ends at the
// first item above that is no output-tree row.
template <class Match>
DvbTreeItem* nearestRow(const DvbTreeItem* item, Match match)
{
    // The test also accepts a foreign row, which stops the climb there; the outer cast then turns
    // that row into null, so the caller sees "not found" and not a wrong item.
    return DvbTreeItem::cast(find_ancestor(item, [&match](QTreeWidgetItem* up) {
        DvbTreeItem* row = DvbTreeItem::cast(up);
        return !row || match(row);
    }));
}

// Matches by class, so derived rows count: from a descriptor row, nearestOf<DescriptorsRootBase>
// gives the SDT, PMT or elementary stream row that holds it.
template <class T>
T* nearestOf(const DvbTreeItem* item)
{
    return dynamic_cast<T*>(
        nearestRow(item, [](DvbTreeItem* row) { return dynamic_cast<T*>(row) != nullptr; }));
}

}  // namespace

// Compares the exact type number, unlike the nearest... methods, which accept derived classes.
DvbTreeItem* DvbTreeItem::ancestorOfType(int type) const
{
    return nearestRow(this, [type](DvbTreeItem* row) { return row->type() == type; });
}

DvbProgrammeItem* DvbTreeItem::nearestProgramme() const
{
    return nearestOf<DvbProgrammeItem>(this);
}

NitItem* DvbTreeItem::nearestNitItem() const
{
    return nearestOf<NitItem>(this);
}

ProgrammesRootItem* DvbTreeItem::nearestProgrammesRoot() const
{
    return nearestOf<ProgrammesRootItem>(this);
}

DescriptorsRootBase* DvbTreeItem::nearestDescriptorsRoot() const
{
    return nearestOf<DescriptorsRootBase>(this);
}

ElementaryStreamsRootItem* DvbTreeItem::nearestStreamsRoot() const
{
    return nearestOf<ElementaryStreamsRootItem>(this);
}

OutputStreamItem* DvbTreeItem::nearestOutputStream() const
{
    return nearestOf<OutputStreamItem>(this);
}

// Covers the whole subtree. Called on a programme it reaches the loops of the SDT, the PMT and the
// streams; called on m_sdt it stays within the SDT loop. With nativeOnly a descriptor of the right
// tag that is not native is passed over and the search goes on.
DescriptorItem* DvbTreeItem::findDescriptorItem(uint8_t tag, bool nativeOnly) const
{
    if (type() == DescriptorType) {
        auto* self = dynamic_cast<DescriptorItem*>(const_cast<DvbTreeItem*>(this));
        const txdvb_desc* desc = self ? self->descriptor() : nullptr;
        if (desc && desc->tag() == tag && (!nativeOnly || desc->is_native()))
            return self;
    }
    for (int i = 0; i < childCount(); ++i) {
        if (const DvbTreeItem* item = cast(child(i))) {
            if (DescriptorItem* found = item->findDescriptorItem(tag, nativeOnly))
                return found;
        }
    }
    return nullptr;
}

txdvb_desc* DvbTreeItem::findDescriptor(uint8_t tag, bool nativeOnly) const
{
    const DescriptorItem* item = findDescriptorItem(tag, nativeOnly);
    return item ? item->descriptor() : nullptr;
}

// The pointers still belong to the descriptor items and dangle once an item is deleted or given
// another descriptor.
QList<txdvb_desc*> DvbTreeItem::caDescriptors() const
{
    QList<txdvb_desc*> out;
    forEachChild(this, [&out](QTreeWidgetItem* c) {
        const auto* item = c->type() == DescriptorType ? dynamic_cast<DescriptorItem*>(c) : nullptr;
        if (item && item->descriptor() && item->descriptor()->tag() == dvb_tag::ca)
            out.append(item->descriptor());
    });
    return out;
}

QList<DescriptorItem*> DvbTreeItem::addMissingCaDescriptors(const QList<const txdvb_desc*>& descriptors)
{
    // The keys are collected before the loop, so listed descriptors are compared with what the row
    // held at the start, not with one another. If the row holds input 0, source PID 100, system 5,
    // a listed descriptor with these three values is skipped even when its CA_PID differs.
    std::set<CaKey> own;
    for (const txdvb_desc* desc : caDescriptors())
        own.insert(caKey(desc));
    QList<DescriptorItem*> added;
    QList<QTreeWidgetItem*> children;
    for (const txdvb_desc* desc : descriptors) {
        if (!desc || own.count(caKey(desc)))
            continue;
        // The new items have no caption yet; they are returned so that the caller can refresh
        // them.
        auto* item = new DescriptorItem;
        item->setDescriptorCopy(desc, false);
        added.append(item);
        children.append(item);
    }
    addChildren(children);
    return added;
}

DvbProgrammeItem* DvbTreeItem::programme() const
{
    if (type() == ProgrammeType)
        return dynamic_cast<DvbProgrammeItem*>(const_cast<DvbTreeItem*>(this));
    return dynamic_cast<DvbProgrammeItem*>(ancestorOfType(ProgrammeType));
}

int DvbTreeItem::treeInputCount() const
{
    // A row in no tree, or in a tree of another class, ends up with null here and counts one
    // input.
    const auto* tree = dynamic_cast<const DvbTreeBase*>(treeWidget());
    return tree ? tree->inputsCount() : 1;
}

// The caller keeps its descriptor. A null one still appends a row, which then has no descriptor
// and an empty caption.
DescriptorItem* DescriptorsRootBase::addDescriptorCopy(const txdvb_desc* desc)
{
    auto* item = new DescriptorItem;
    item->setDescriptorCopy(desc, false);
    addChild(item);
    return item;
}

// Ownership passes to the new item, so the caller must not delete the descriptor afterwards.
DescriptorItem* DescriptorsRootBase::addDescriptor(txdvb_desc* desc)
{
    auto* item = new DescriptorItem;
    item->setDescriptor(desc, false);
    addChild(item);
    return item;
}

DescriptorItem::DescriptorItem() : RemovableContainerItem(DescriptorType) {}

// Only the descriptor is copied; the detail rows are built anew from the copy, and the bitrates
// start unset.
DescriptorItem::DescriptorItem(const DescriptorItem& other) : RemovableContainerItem(DescriptorType)
{
    if (other.m_desc)
        setDescriptorCopy(other.m_desc, false);
}

DescriptorItem::~DescriptorItem()
{
    // The detail rows read the descriptor while they go.
    delete_children();
    // Must follow delete_children: rows left to the base destructor would go only after the
    // descriptor had been freed.
    delete m_desc;
}

void DescriptorItem::refreshCaption()
{
    set_text_silently(CaptionColumn,
                      m_desc ? tcolor_delg::descriptor_caption(m_desc, true, false, false) : QString());
}

// The copy is made before take frees the old descriptor, so the item's own descriptor may be
// passed in.
void DescriptorItem::setDescriptorCopy(const txdvb_desc* desc, bool refreshDetails)
{
    if (!desc)
        return;
    take(copyOf(desc), refreshDetails);
}

// Takes ownership. Passing the descriptor already held returns early, since take would otherwise
// delete it and then keep the dead pointer. On null the held one stays.
void DescriptorItem::setDescriptor(txdvb_desc* desc, bool refreshDetails)
{
    if (!desc || desc == m_desc)
        return;
    take(desc, refreshDetails);
}

void DescriptorItem::take(txdvb_desc* desc, bool refreshDetails)
{
    // Read before the old descriptor is deleted. An item that held context 16 and receives a
    // descriptor with context 1 sets the new one to 16, so a replacement stays in the loop's
    // context.
    const int context = m_desc ? m_desc->context() : desc->context();
    delete_children();
    delete m_desc;
    m_desc = desc;
    m_desc->set_context(context);
    rebuildDetails(refreshDetails);
}

// Does not write the item's own caption, even with refresh set; callers use refreshCaption or
// refreshTree for that.
void DescriptorItem::rebuildDetails(bool refresh)
{
    // Both values must be read before the rows go. A caller that has already emptied the item, as
    // take has, gets hadChildren false, and the expansion is not set again below.
    const bool hadChildren = childCount() > 0;
    const bool expanded = isExpanded();
    delete_children();
    if (refresh)
        stateChanged();
    // The input count is taken at build time. An item filled before it is added to a tree, as in
    // addDescriptorCopy, builds its rows with a count of 1.
    const txdvb_tree_context context{treeInputCount(), 0, 1};
    const QList<txdvb_item*> details = txdvb_desc_detail_items(m_desc, context);
    if (!details.isEmpty()) {
        QList<QTreeWidgetItem*> rows(details.cbegin(), details.cend());
        addChildren(rows);
        if (refresh) {
            for (txdvb_item* detail : details)
                ttreewidget_item_refresh(detail, true, true);
        }
    }
    if (hadChildren && expanded && childCount() > 0)
        setExpanded(true);
}

void SdtItem::refreshCaption()
{
    set_text_silently(CaptionColumn, title());
}

// The PIDs live in the programme's parameters, so this row must be refreshed when they change.
// Outside a programme the caption is empty.
void PmtItem::refreshCaption()
{
    const DvbProgrammeItem* p = programme();
    set_text_silently(CaptionColumn,
                      p ? tcolor_delg::pmt_caption(p->params().pmt_p, p->params().ipmt_p) : QString());
}

// The caption includes the service type, so it depends on the SDT service descriptor as well as on
// the programme numbers.
void PnItem::refreshCaption()
{
    const DvbProgrammeItem* p = programme();
    set_text_silently(CaptionColumn, p ? tcolor_delg::programme_caption(p->params().pn, p->params().ipn,
                                                                        p->serviceType())
                                       : QString());
}

void PcrItem::refreshCaption()
{
    const DvbProgrammeItem* p = programme();
    set_text_silently(CaptionColumn, p ? tcolor_delg::pcr_caption(p->params().pcr_p, p->params().ipcr_p,
                                                                  p->params().in)
                                       : QString());
}

ElementaryStreamItem::ElementaryStreamItem() : DescriptorsRootBase(ElementaryStreamType)
{
    // Adds to the flags set by the base constructor, so the row stays selectable and enabled.
    // Streams start out checked.
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setCheckState(CaptionColumn, Qt::Checked);
}

void ElementaryStreamItem::refreshCaption()
{
    set_text_silently(CaptionColumn,
                      tcolor_delg::stream_caption(m_params.pid, m_params.ipid, m_params.tp, m_params.in));
}

// The bitrates are kept even when the PID changes; a caller that wants them cleared must do so
// itself.
void ElementaryStreamItem::setParams(const s_stream_params& params, bool refresh)
{
    m_params = params;
    if (refresh)
        refreshCaption();
}

// The caption depends on whether there are streams: with none it is a coloured notice, otherwise
// the title. It has to be refreshed after the first stream is added or the last removed, which
// addStream does not do.
void ElementaryStreamsRootItem::refreshCaption()
{
    if (childCount() == 0)
        set_text_silently(CaptionColumn, QStringLiteral("<b>%1%2%3</b>")
                                             .arg(tcolor_delg::font_color_tag(0xff0000),
                                                  DvbTreeItem::tr("Нет ссылок на элементарные потоки программы"),
                                                  QStringLiteral("</font>")));
    else
        set_text_silently(CaptionColumn, QStringLiteral("<b>%1</b>").arg(title()));
}

ElementaryStreamItem* ElementaryStreamsRootItem::addStream()
{
    auto* item = new ElementaryStreamItem;
    addChild(item);
    return item;
}

ElementaryStreamItem* ElementaryStreamsRootItem::addStream(const s_stream_params& params)
{
    ElementaryStreamItem* item = addStream();
    item->setParams(params, false);
    return item;
}

// The SDT item exists from construction on, so service descriptor lookups work before
// ensureChildren and m_sdt needs no null check, unlike the other fixed rows.
DvbServiceItem::DvbServiceItem(int type) : DvbTreeItem(type), m_sdt(new SdtItem) {}

// Once it is a child, the base destructor deletes it with the other children.
DvbServiceItem::~DvbServiceItem()
{
    // Until ensureChildren the SDT item is no child, so the item owns it alone.
    if (!m_sdt->parent())
        delete m_sdt;
}

DvbProgrammeItem::DvbProgrammeItem() : DvbServiceItem(ProgrammeType) {}

QString DvbProgrammeItem::fallbackName() const
{
    return QStringLiteral("Pn %1").arg(xdvb_format_prg_num(m_params.pn));
}

// Looks only below the SDT item and only at native descriptors, so a service descriptor elsewhere
// in the programme does not name it.
const txdvb_desc* DvbProgrammeItem::nativeServiceDescriptor() const
{
    return m_sdt->findDescriptor(dvb_tag::service, true);
}

void DvbProgrammeItem::refreshCaption()
{
    int type = -1;
    QString name;
    // Only a name read from the descriptor is stored. The "Pn" fallback is shown in the caption
    // but does not overwrite the stored name.
    if (serviceDescriptorInfo(&type, &name, nullptr))
        setTitle(name);
    set_text_silently(CaptionColumn, tcolor_delg::service_name_html(name));
    // Without a readable descriptor type is -1, which reaches the icon function as the largest
    // unsigned value.
    set_icon_silently(CaptionColumn, dvb_service_type_icon(unsigned(type), isScrambled()));
}

// Sets the members and lists the new rows, but does not attach them; the caller must pass the list
// to addChildren. The members are not cleared when a row is deleted, so these rows must live as
// long as the programme. Their persistent roles keep the user from deleting them.
void DvbProgrammeItem::createMissingChildren(QList<QTreeWidgetItem*>& added)
{
    if (!m_pn)
        added.append(m_pn = new PnItem);
    if (!m_pmt)
        added.append(m_pmt = new PmtItem);
    if (!m_pcr)
        added.append(m_pcr = new PcrItem);
    if (!m_streams)
        added.append(m_streams = new ElementaryStreamsRootItem);
}

// Can be called again: rows that exist are not created twice, and the SDT item is added only while
// it has no parent. A first call gives the order SDT, number, PMT, PCR, streams.
void DvbProgrammeItem::ensureChildren()
{
    QList<QTreeWidgetItem*> added;
    if (!m_sdt->parent())
        added.append(m_sdt);
    createMissingChildren(added);
    addChildren(added);
}

// Empties the fixed rows but keeps them, so the member pointers stay valid. The service descriptor
// goes with the SDT rows, while the stored name and the bitrates remain. No caption is redrawn.
void DvbProgrammeItem::resetContent()
{
    m_params.clear();
    for (DvbTreeItem* item : {static_cast<DvbTreeItem*>(m_sdt), static_cast<DvbTreeItem*>(m_pmt),
                              static_cast<DvbTreeItem*>(m_streams)}) {
        if (item)
            item->delete_children();
    }
}

void DvbProgrammeItem::incrementPmtVersion()
{
    // The PMT version is a 5-bit field, so it runs from 0 to 31: 30 becomes 31, and 31 wraps to 0.
    m_params.pmt_vn = m_params.pmt_vn > 30 ? 0 : uint8_t(m_params.pmt_vn + 1);
}

void DvbProgrammeItem::setProgrammeNumber(uint16_t number, bool refresh)
{
    m_params.pn = number;
    if (refresh && m_pn) {
        m_pn->updateBitrateText(false);
        m_pn->refreshCaption();
        m_pn->stateChanged();
    }
}

// Replaces the whole record, SDT flags and PMT version included. Unlike setParamsEx it leaves the
// service descriptor and the stored bitrates as they are.
void DvbProgrammeItem::setParams(const s_program_params& params, bool refresh)
{
    static_cast<s_program_params&>(m_params) = params;
    if (!refresh)
        return;
    for (DvbTreeItem* item : {static_cast<DvbTreeItem*>(this), static_cast<DvbTreeItem*>(m_pmt),
                              static_cast<DvbTreeItem*>(m_pcr)}) {
        if (item) {
            item->updateBitrateText(false);
            item->refreshCaption();
            item->stateChanged();
        }
    }
}

s_sdt_service_params DvbProgrammeItem::sdtFlags() const
{
    const DvbProgrammeItem* p = programme();
    return p ? p->m_params.sdt : s_sdt_service_params();
}

void DvbProgrammeItem::setSdtFlags(const s_sdt_service_params& flags, bool refresh)
{
    DvbProgrammeItem* p = programme();
    if (!p)
        return;
    p->m_params.sdt = flags;
    // The flags affect the programme's own row: free_ca_mode is part of isScrambled, which selects
    // the icon.
    if (refresh) {
        p->updateBitrateText(false);
        p->refreshCaption();
        p->stateChanged();
    }
}

bool DvbProgrammeItem::hasCaDescriptor() const
{
    // Searches the programme's whole subtree, so a CA descriptor on a single stream is enough,
    // native or not.
    return findDescriptor(dvb_tag::ca, false) != nullptr;
}

bool DvbProgrammeItem::isScrambled() const
{
    return m_params.sdt.free_ca_mode != 0 || hasCaDescriptor();
}

// Tells a missing descriptor (0) from an unreadable one (-1); serviceDescriptorInfo reports -1 for
// both.
int DvbProgrammeItem::serviceType() const
{
    const txdvb_desc* desc = nativeServiceDescriptor();
    if (!desc)
        return 0;
    uint8_t type = 0;
    return desc->parse_service(&type, nullptr, nullptr) ? type : -1;
}

// Any output may be null, but with all three null nothing is looked up and the result is false.
// Parsing goes into locals, so after a failure the caller gets the fallbacks and no half-read
// values.
bool DvbProgrammeItem::serviceDescriptorInfo(int* type, QString* name, QString* provider) const
{
    if (!type && !name && !provider)
        return false;
    const txdvb_desc* desc = nativeServiceDescriptor();
    uint8_t t = 0;
    QString n;
    QString p;
    const bool ok = desc && desc->service_strings(&t, &n, &p);
    if (type)
        *type = ok ? t : -1;
    if (name)
        *name = ok ? n : fallbackName();
    if (provider)
        *provider = ok ? p : QString();
    return ok;
}

// The counterpart of serviceDescriptorInfo for the undecoded bytes, the form in which setParamsEx
// and ensureServiceDescriptor pass names to txdesc48_build. The fallback name is converted to
// Latin-1.
bool DvbProgrammeItem::serviceDescriptorBytes(int* type, QByteArray* name, QByteArray* provider) const
{
    if (!type && !name && !provider)
        return false;
    const txdvb_desc* desc = nativeServiceDescriptor();
    uint8_t t = 0;
    QByteArray n;
    QByteArray p;
    const bool ok = desc && desc->parse_service(&t, &n, &p);
    if (type)
        *type = ok ? t : -1;
    if (name)
        *name = ok ? n : fallbackName().toLatin1();
    if (provider)
        *provider = ok ? p : QByteArray();
    return ok;
}

QString DvbProgrammeItem::serviceName() const
{
    QString name;
    serviceDescriptorInfo(nullptr, &name, nullptr);
    return name;
}

QByteArray DvbProgrammeItem::serviceNameBytes() const
{
    QByteArray name;
    serviceDescriptorBytes(nullptr, &name, nullptr);
    return name;
}

QByteArray DvbProgrammeItem::providerNameBytes() const
{
    QByteArray provider;
    serviceDescriptorBytes(nullptr, nullptr, &provider);
    return provider;
}

void DvbProgrammeItem::addToProgrammeMap(QMap<QPair<int, uint16_t>, QString>& map) const
{
    // QMap::insert replaces an existing value, so of two programmes with the same input and input
    // number the one added last gives the name.
    map.insert({m_params.in, m_params.ipn}, serviceName());
}

// Without a readable service descriptor the record gets type -1 and the "Pn" name. Passing it back
// to setParamsEx then builds a real descriptor with that name and type 1.
void DvbProgrammeItem::fillParamsEx(s_program_params_ex& ex) const
{
    static_cast<s_program_params&>(ex) = m_params;
    int type = -1;
    serviceDescriptorBytes(&type, &ex.service_name, &ex.provider_name);
    ex.service_type = type;
}

void DvbProgrammeItem::setParamsEx(const s_program_params_ex& ex, bool refresh)
{
    // Both comparisons need the old parameters and must stay above the assignment. For the PMT the
    // output PID counts, for the PCR the input PID and the input.
    const bool pmtChanged = ex.pmt_p != m_params.pmt_p;
    const bool pcrChanged = ex.ipcr_p != m_params.ipcr_p || ex.in != m_params.in;
    m_params = static_cast<const s_program_params&>(ex);
    // Types 0 to 254 are kept and anything else becomes 1: 25 stays 25, while 255 and the "no
    // descriptor" value -1 both give 1.
    const uint8_t type = ex.service_type >= 0 && ex.service_type <= 254 ? uint8_t(ex.service_type) : 1;
    QString error;
    // If no descriptor can be built, the one held before stays, though the other parameters have
    // already changed.
    if (txdvb_desc* desc = txdesc48_build(type, ex.service_name, ex.provider_name, &error)) {
        setServiceDescriptor(desc, refresh);
        delete desc;
    }
    // A rate stored for the previous PID no longer applies, so it returns to the unset value -1
    // even without refresh; the text follows only with refresh.
    if (pmtChanged && m_pmt)
        m_pmt->setBitrates(-1, -1);
    if (pcrChanged && m_pcr)
        m_pcr->setBitrates(-1, -1);
    if (!refresh)
        return;
    // Comes after the new descriptor is in place, because the caption of the number row shows the
    // service type.
    for (DvbTreeItem* item : {static_cast<DvbTreeItem*>(m_sdt), static_cast<DvbTreeItem*>(m_pn)}) {
        if (item) {
            item->updateBitrateText(false);
            item->refreshCaption();
            item->stateChanged();
        }
    }
    const std::pair<DvbTreeItem*, bool> pids[] = {{m_pmt, pmtChanged}, {m_pcr, pcrChanged}};
    for (const auto& [item, changed] : pids) {
        if (!item)
            continue;
        if (changed)
            item->updateBitrateText(false);
        item->refreshCaption();
        item->stateChanged();
    }
    updateBitrateText(false);
    refreshCaption();
    stateChanged();
}

// The caller keeps ownership of the descriptor. One that is null or has another tag is ignored.
void DvbProgrammeItem::setServiceDescriptor(const txdvb_desc* desc, bool refresh)
{
    if (!desc || desc->tag() != dvb_tag::service)
        return;
    txdvb_desc* copy = copyOf(desc);
    // 16 is the SDT loop's descriptorContext. It takes effect when a new item is made; an existing
    // item keeps the context of the descriptor it held.
    copy->set_context(16);
    copy->set_output_flag(1);
    // Looks for native and other service descriptors alike, so the first one found is replaced and
    // no second is added beside it.
    DescriptorItem* item = m_sdt->findDescriptorItem(dvb_tag::service, false);
    if (item)
        item->setDescriptorCopy(copy, false);
    else
        item = m_sdt->addDescriptorCopy(copy);
    delete copy;
    if (refresh) {
        item->refreshTree(true, false);
        updateBitrateText(false);
        refreshCaption();
        stateChanged();
    }
}

// True only when a descriptor was added; false means that one was there already or that none could
// be built.
bool DvbProgrammeItem::ensureServiceDescriptor(bool refresh)
{
    if (m_sdt->findDescriptorItem(dvb_tag::service, false))
        return false;
    QString error;
    // No service descriptor exists at this point, so the getters return their defaults: type 0,
    // the "Pn" name made from the programme number, and an empty provider.
    txdvb_desc* desc = txdesc48_build(uint8_t(serviceType()), serviceNameBytes(), providerNameBytes(), &error);
    if (!desc)
        return false;
    setServiceDescriptor(desc, refresh);
    delete desc;
    return true;
}
