/*
 * Builds and maintains the rows below a device output in a Qt tree: streams, and in each stream
 * its programmes, tables and extra PID pairs. Setters store the new value first and redraw when
 * their refresh flag is set, because captions are rebuilt from stored values and from the check
 * boxes of direct children. A protocol change travels from the output row down to its streams,
 * while table version bumps go from a stream to its programmes. The ensureChildren methods create
 * what is still absent, so they can be called again. Rows belong to their Qt parent; the member
 * pointers merely refer to them.
 */
#include "output/tree/streamer_output_items.h"

#include <algorithm>

#include "core/xdvb_io_params.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/ticon_store.h"
#include "output/tree/dvb_tree_base.h"

namespace {

const QString kEndFont = QStringLiteral("</font>");

// MPEG table versions are 5-bit numbers, so the value after 31 is 0: 30 gives 31, 31 gives 0, and
// a stray larger value such as 200 also restarts at 0.
uint8_t nextVersion(uint8_t v)
{
    return v > 30 ? 0 : uint8_t(v + 1);
}

// Qt draws a check box only once the item holds a check state, so setting the flag alone would
// show nothing. New rows start checked.
void makeCheckable(QTreeWidgetItem* item)
{
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
}

// Type 0 matches rows of any type. Grandchildren are not counted, and a row that never received a
// check state reads as unchecked.
int checkedChildren(const QTreeWidgetItem* item, int type)
{
    int n = 0;
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* c = item->child(i);
        if ((type == 0 || c->type() == type) && c->checkState(0) == Qt::Checked)
            ++n;
    }
    return n;
}

int childrenOfType(const QTreeWidgetItem* item, int type)
{
    int n = 0;
    for (int i = 0; i < item->childCount(); ++i)
        n += item->child(i)->type() == type ? 1 : 0;
    return n;
}

}  // namespace

// Searches depth first: a child's whole subtree is tried before its next sibling, and the first
// match wins. The row it is called on is not tested itself. Null means that nothing below matched.
ProgrammesRootItem* DvbTreeItem::findProgrammesRoot() const
{
    for (int i = 0; i < childCount(); ++i) {
        QTreeWidgetItem* c = child(i);
        if (auto* root = dynamic_cast<ProgrammesRootItem*>(c))
            return root;
        if (const DvbTreeItem* item = cast(c)) {
            if (ProgrammesRootItem* found = item->findProgrammesRoot())
                return found;
        }
    }
    return nullptr;
}

StreamerOutputItem::StreamerOutputItem(int hardwareType)
    : DeviceOutputItem(StreamerOutputType), m_hardwareType(hardwareType)
{
}

void StreamerOutputItem::refreshCaption()
{
    QString settings = QStringLiteral("%1, %2")
                           .arg(tcolor_delg::output_name_html(Streaming::StreamingProtocol::displayName(protocol())))
                           .arg(m_params.packetsInFrame());
    // The FEC matrix size appears for the two FEC protocols alone; 10 columns and 5 rows read as
    // "10x5" after the label.
    if (protocol() == Streaming::StreamingProtocol::RtpFec ||
        protocol() == Streaming::StreamingProtocol::RtpFecCompat)
        settings += QStringLiteral(", %1 %2x%3")
                        .arg(tcolor_delg::fec_label())
                        .arg(m_params.fecCols())
                        .arg(m_params.fecRows());
    // The multi-argument arg() fills its markers in one pass, so a percent sequence inside the
    // title or settings is not expanded again. With three streams, one of them unchecked, the
    // caption ends in (2/3).
    set_text_silently(CaptionColumn, QStringLiteral("<b>%1</b> [%2] (%3/%4)")
                                         .arg(title(), settings,
                                              QString::number(checkedChildren(this, 0)),
                                              QString::number(childCount())));
}

void StreamerOutputItem::setStreamingParams(const Streaming::StreamingParams& params, bool refresh)
{
    // Equal parameters skip both the copy and the streams, but a requested refresh still happens
    // below.
    if (params != m_params) {
        m_params.assign(params);
        applyProtocol(m_params.protocol(), refresh);
    }
    if (refresh)
        refreshTree(false, false);
}

void StreamerOutputItem::applyProtocol(int protocolId, bool refresh)
{
    const Streaming::ProtocolParamsFactory& factory = Streaming::ProtocolParamsFactory::instance();
    // Tested before the loop, so an id without a creator leaves the streams untouched.
    if (!factory.findCreator(protocolId))
        return;
    for (OutputStreamItem* stream : outputStreams()) {
        const ProtocolParamsPtr old = stream->protocolParams();
        if (!old || old->protocolId() == protocolId)
            continue;
        // Each stream needs an object of its own: protocolParams() hands out the shared one, and a
        // common object would make an address edit in one stream show up in the others.
        ProtocolParamsPtr fresh(factory.create(protocolId));
        // Passing null on to setProtocolParams would select the hardware default instead of
        // keeping the old parameters.
        if (!fresh)
            continue;
        // Copied before the hand-over, because a refresh inside setProtocolParams describes the
        // new object in the caption at once. Settings other than the address start as the factory
        // made them.
        fresh->copyAddressFrom(*old);
        stream->setProtocolParams(fresh, refresh);
    }
}

// The list is built anew on each call, in tree order, skipping children of other classes. The rows
// stay owned by the tree.
QList<OutputStreamItem*> StreamerOutputItem::outputStreams() const
{
    QList<OutputStreamItem*> out;
    for (int i = 0; i < childCount(); ++i) {
        if (auto* stream = dynamic_cast<OutputStreamItem*>(child(i)))
            out.append(stream);
    }
    return out;
}

OutputStreamItem* StreamerOutputItem::addOutputStream(const QString& name)
{
    auto* stream = new OutputStreamItem(m_hardwareType);
    // The number is taken before the new row is added: with two streams present, an unnamed third
    // one gets 3.
    stream->setTitle(name.isEmpty()
                         ? QStringLiteral("%1 %2").arg(OutputStreamItem::defaultName()).arg(outputStreams().size() + 1)
                         : name);
    addChild(stream);
    return stream;
}

int StreamerOutputItem::programmeCount() const
{
    // Unchecked programmes count too, since childCount() ignores check boxes.
    int n = 0;
    for (const OutputStreamItem* stream : outputStreams()) {
        if (const ProgrammesRootItem* root = stream->findProgrammesRoot())
            n += root->childCount();
    }
    return n;
}

// The map is not cleared here, so entries the caller already put there take part in the result.
void StreamerOutputItem::collectProgrammes(QMap<QPair<int, uint16_t>, QString>& map) const
{
    for (const OutputStreamItem* stream : outputStreams()) {
        const ProgrammesRootItem* root = stream->programmesRoot();
        for (int i = 0; root && i < root->childCount(); ++i) {
            if (const auto* p = dynamic_cast<const DvbProgrammeItem*>(root->child(i)))
                p->addToProgrammeMap(map);
        }
    }
}

OutputStreamItem::OutputStreamItem(int hardwareType)
    : RemovableContainerItem(OutputStreamType), m_name(defaultName()), m_hardwareType(hardwareType)
{
    m_general.clear();
    m_tablesParams.set_defaults();
    // Null selects the default protocol for m_hardwareType, which therefore has to be set in the
    // initialiser list above.
    setProtocolParams(nullptr, false);
    setIcon(CaptionColumn, ticon_store::instance().std_icon(6));
    makeCheckable(this);
    ensureChildren();
}

// Each null test keeps a second call from adding a duplicate root. On the first call the order is
// programmes, tables, extra PIDs, and the tables root gets its own rows before it is attached.
void OutputStreamItem::ensureChildren()
{
    QList<QTreeWidgetItem*> added;
    if (!m_programmes)
        added.append(m_programmes = new ProgrammesRootItem);
    if (!m_tables) {
        m_tables = new OutputTablesRootItem;
        m_tables->ensureChildren();
        added.append(m_tables);
    }
    if (!m_expairs)
        added.append(m_expairs = new ExpairsRootItem);
    addChildren(added);
}

void OutputStreamItem::refreshCaption()
{
    QString protocolText;
    // The pointer can be null when the factory had no creator for the default protocol, so it is
    // tested before isValid().
    if (m_protocol && m_protocol->isValid())
        protocolText = m_protocol->describe(true);
    else
        protocolText = QStringLiteral("%1%2%3").arg(tcolor_delg::font_color_tag(0xff0000), tr("Не настроен"), kEndFont);
    // The name comes from files, devices and users: it goes into the caption as text.
    set_text_silently(CaptionColumn, QStringLiteral("<b>%1</b> (%2)").arg(m_name.toHtmlEscaped(), protocolText));
}

void OutputStreamItem::setProtocolParams(ProtocolParamsPtr params, bool refresh)
{
    if (!params) {
        const Streaming::ProtocolParamsFactory& factory = Streaming::ProtocolParamsFactory::instance();
        params.reset(factory.create(factory.firstSupportedId(m_hardwareType)));
    }
    // Replaces the pointer, not the contents: whoever still holds the earlier object from
    // protocolParams() no longer reaches this stream through it.
    m_protocol = std::move(params);
    if (refresh) {
        refreshCaption();
        stateChanged();
    }
}

void OutputStreamItem::incrementTableVersions()
{
    for (int t : {s_tables_params::pat, s_tables_params::sdt_actual, s_tables_params::cat,
                  s_tables_params::nit_actual, s_tables_params::nit_other})
        m_tablesParams.tables[t].vn = nextVersion(m_tablesParams.tables[t].vn);
    // PMT versions live in the programmes, not in m_tablesParams, so they are raised through the
    // programmes root.
    for (int i = 0; i < childCount(); ++i) {
        if (auto* root = dynamic_cast<ProgrammesRootItem*>(child(i)))
            root->incrementPmtVersions();
    }
}

void SrcItem::refreshCaption()
{
    const DvbProgrammeItem* p = programme();
    const auto* tree = dynamic_cast<const DvbTreeBase*>(treeWidget());
    // The unsigned comparison covers both ends of the range: with 4 inputs, 3 passes, 4 fails, and
    // -1 becomes 4294967295 and fails too. A row outside a tree has no treeWidget() and gets the
    // unknown caption.
    if (p && tree && uint32_t(p->params().in) < uint32_t(tree->inputsCount()))
        set_text_silently(CaptionColumn, tcolor_delg::source_caption(p->params().utf8_src_name, p->params().in,
                                                                     p->params().ipn));
    else
        set_text_silently(CaptionColumn, tcolor_delg::unknown_source_caption());
}

OutputProgrammeItem::OutputProgrammeItem()
{
    makeCheckable(this);
}

void OutputProgrammeItem::ensureChildren()
{
    QList<QTreeWidgetItem*> added;
    // m_sdt already exists at this point, so its parent, not a null test, tells whether it still
    // has to be attached.
    if (!m_sdt->parent())
        added.append(m_sdt);
    if (!m_src)
        added.append(m_src = new SrcItem);
    createMissingChildren(added);
    addChildren(added);
}

void OutputProgrammeItem::resetContent()
{
    DvbProgrammeItem::resetContent();
    // Just the children go; the source row itself stays, which keeps m_src valid.
    if (m_src)
        m_src->delete_children();
}

void OutputProgrammeItem::setParamsEx(const s_program_params_ex& ex, bool refresh)
{
    DvbProgrammeItem::setParamsEx(ex, refresh);
    // The source caption is read from the programme's parameters, so this has to follow the base
    // call that receives the new ones.
    if (refresh && m_src)
        m_src->refreshTree(false, true);
}

void ProgrammesRootItem::refreshCaption()
{
    set_text_silently(CaptionColumn, QStringLiteral("<b>%1</b> (%2/%3)")
                                         .arg(title(),
                                              QString::number(checkedChildren(this, ProgrammeType)),
                                              QString::number(childCount())));
}

OutputProgrammeItem* ProgrammesRootItem::addProgramme()
{
    auto* p = new OutputProgrammeItem;
    // The constructor does not create the child rows, so a programme made elsewhere needs this
    // call as well.
    p->ensureChildren();
    addChild(p);
    return p;
}

// Detaches the rows, sorts the programmes by name and puts everything back, with other rows moved
// to the end. For example, b, other, a becomes a, b, other and returns true; a second call returns
// false. The comparison goes by character code, so "Z" comes before "a".
bool ProgrammesRootItem::sortProgrammes()
{
    if (childCount() < 2)
        return false;
    const QList<QTreeWidgetItem*> before = takeChildren();
    QList<std::pair<QString, QTreeWidgetItem*>> keyed;
    QList<QTreeWidgetItem*> others;
    for (QTreeWidgetItem* item : before) {
        // A row that fails the type test or the cast goes to the other list; dropping it would
        // lose it, as takeChildren() has already detached it.
        if (const auto* p = item->type() == ProgrammeType ? dynamic_cast<DvbProgrammeItem*>(item) : nullptr)
            keyed.append({p->serviceName(), item});
        else
            others.append(item);
    }
    // Equal names keep their order, so sorting again changes nothing.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseSensitive) < 0; });
    QList<QTreeWidgetItem*> after;
    for (const auto& entry : keyed)
        after.append(entry.second);
    after.append(others);
    addChildren(after);
    return after != before;
}

void ProgrammesRootItem::incrementPmtVersions()
{
    for (int i = 0; i < childCount(); ++i) {
        if (auto* p = dynamic_cast<DvbProgrammeItem*>(child(i)))
            p->incrementPmtVersion();
    }
}

ExpairItem::ExpairItem(bool pcrOption)
    : RemovableLeafItem(ExpairType), m_pcrOption(pcrOption), m_pair(pcrOption ? 1 : 0)
{
    makeCheckable(this);
}

void ExpairItem::refreshCaption()
{
    set_text_silently(CaptionColumn, tcolor_delg::expair_caption(m_pair.pid, m_pair.ipid, m_pair.in,
                                                                 m_pair.is_pcr != 0, m_pcrOption));
}

// m_pcrOption stays as constructed, whatever pair.pcr_option says, and params() reports that
// member. On an item built with true, a pair with is_runned 5 and pcr_option 0 reads back as 1 and
// 1.
void ExpairItem::setParams(const s_ex_pidpair& pair, bool refresh)
{
    m_pair.ipid = pair.ipid;
    m_pair.pid = pair.pid;
    m_pair.in = pair.in;
    m_pair.is_runned = pair.is_runned;
    m_pair.is_pcr = pair.is_pcr;
    m_pair.pcr_option = pair.pcr_option;
    set_checked_silently(pair.is_runned != 0);
    if (refresh)
        refreshCaptions(false);
}

s_ex_pidpair ExpairItem::params() const
{
    s_ex_pidpair out = m_pair;
    // The user can toggle the box after setParams, so the stored flag may be out of date and the
    // check box decides.
    out.is_runned = checkState(0) == Qt::Checked ? 1 : 0;
    out.pcr_option = m_pcrOption ? 1 : 0;
    return out;
}

// Returns finished HTML, bold tags included, so refreshCaption adds none around it.
QString ExpairsRootItem::title() const
{
    return QStringLiteral("<b>%1%2%3 %4%5%6</b>")
        .arg(tcolor_delg::font_color_tag(0x000000), tr("Дополнительные (unmapped)"), kEndFont,
             tcolor_delg::font_color_tag(0x209030), tr("PID-ы"), kEndFont);
}

void ExpairsRootItem::refreshCaption()
{
    set_text_silently(CaptionColumn, QStringLiteral("%1 (%2/%3)")
                                         .arg(title(),
                                              QString::number(checkedChildren(this, ExpairType)),
                                              QString::number(childrenOfType(this, ExpairType))));
}

ExpairItem* ExpairsRootItem::newExpair()
{
    auto* item = new ExpairItem(true);
    addChild(item);
    return item;
}

ExpairItem* ExpairsRootItem::addExpair(const s_ex_pidpair& pair, bool refresh)
{
    auto* item = new ExpairItem(true);
    // Runs before the row is attached; its caption needs nothing but its own pair. The counts in
    // the root's caption are not redrawn here.
    item->setParams(pair, refresh);
    addChild(item);
    return item;
}

void TableBaudrateItem::refreshCaption()
{
    set_text_silently(CaptionColumn, tcolor_delg::bitrate_only_caption(title()));
}

void OutputTablesRootItem::ensureChildren()
{
    // The base tables come first and the bitrate rows follow them. The final refresh gives newly
    // created rows their captions.
    createTables();
    if (!m_pat)
        addChild(m_pat = new PatBaudrateItem);
    if (!m_pmt)
        addChild(m_pmt = new PmtBaudrateItem);
    if (!m_sdt)
        addChild(m_sdt = new SdtBaudrateItem);
    refreshWithChildren();
}
