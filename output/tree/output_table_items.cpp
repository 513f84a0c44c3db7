/*
 * Builds the table branch of an output's tree and writes its captions. Creation runs from the top
 * down: the root makes the tables that are missing, and a new NIT or transponder gets its own
 * fixed children before it is attached to its parent. Parents keep plain pointers to those fixed
 * children, and a null pointer is the test for "not made yet", so a repeated call adds nothing
 * twice. Captions are computed from the current child count or stored value and need a refresh
 * after either changes.
 */
#include "output/tree/output_table_items.h"

#include "core/xdvb_io_params.h"
#include "dvb/widgets/tcolor_delg.h"

namespace {

const QString kEndFont = QStringLiteral("</font>");

QString tableTitle(const QString& title)
{
    // The three-argument form of arg() fills all places in one pass, so a title that itself holds
    // "%1" is not substituted again.
    return QStringLiteral("<b>%1%2%3</b>").arg(tcolor_delg::font_color_tag(0x400040), title, kEndFont);
}

QString countCaption(const QString& title, int count)
{
    return QStringLiteral("%1 (%2)").arg(title, QString::number(count));
}

}  // namespace

void TablesRootItem::refreshCaption()
{
    set_text_silently(CaptionColumn, QStringLiteral("<b>%1</b>").arg(title()));
}

void TablesRootItem::createTables()
{
    // An existing item, with whatever was loaded into it, stays as it is; only a null pointer
    // leads to a new one.
    if (!m_cat)
        addChild(m_cat = new CatRootItem);
    if (!m_nit) {
        addChild(m_nit = new NitRootItem);
        // Only a root made here gets its NIT-actual here; NitRootItem::loadNode deletes the
        // children and adds its own.
        m_nit->addNitActual();
    }
    if (!m_tables14)
        addChild(m_tables14 = new Tables14RootItem);
}

void TablesRootItem::ensureChildren()
{
    // The items must exist before the refresh, which is what gives new ones their first captions.
    createTables();
    refreshWithChildren();
}

void CatRootItem::refreshCaption()
{
    set_text_silently(CaptionColumn, tcolor_delg::cat_root_caption(childCount()));
}

void NitRootItem::refreshCaption()
{
    set_text_silently(CaptionColumn, tableTitle(title()));
}

NitItem* NitRootItem::addNitActual()
{
    auto* nit = new NitItem(true);
    nit->ensureChildren();
    addChild(nit);
    return nit;
}

NitItem* NitRootItem::addNitOther()
{
    auto* nit = new NitItem(false);
    nit->ensureChildren();
    addChild(nit);
    return nit;
}

void NitItem::refreshCaption()
{
    // Without a transponder list the caption is the bare title; with an empty list a red note is
    // added; otherwise the count follows, so three transponders end the caption with
    // "(транспондеров 3)".
    if (!m_transponders) {
        set_text_silently(CaptionColumn, title());
    } else if (m_transponders->childCount() == 0) {
        set_text_silently(CaptionColumn, QStringLiteral("<b>%1%2%3</b> %4(%5)%6")
                                             .arg(tcolor_delg::font_color_tag(0x400040), title(), kEndFont,
                                                  tcolor_delg::font_color_tag(0xff0000),
                                                  DvbTreeItem::tr("нет транспондеров"), kEndFont));
    } else {
        set_text_silently(CaptionColumn, QStringLiteral("<b>%1%2%3</b> (%4 %5)")
                                             .arg(tcolor_delg::font_color_tag(0x400040), title(), kEndFont,
                                                  DvbTreeItem::tr("транспондеров"),
                                                  QString::number(m_transponders->childCount())));
    }
}

void NitItem::ensureChildren()
{
    // New children are collected and added in one call, in the order network_id, descriptors,
    // transponders.
    QList<QTreeWidgetItem*> added;
    if (!m_networkId)
        added.append(m_networkId = new NitNetworkIdItem);
    if (!m_descs)
        added.append(m_descs = new NitDescRootItem);
    if (!m_transponders)
        added.append(m_transponders = new NitTranspondersRootItem);
    addChildren(added);
}

uint16_t NitItem::networkId() const
{
    return m_networkId ? m_networkId->value() : 0;
}

void NitItem::setNetworkId(uint16_t id, bool refresh)
{
    if (m_networkId)
        m_networkId->setValue(id, refresh);
}

void NitNetworkIdItem::refreshCaption()
{
    set_text_silently(CaptionColumn, tcolor_delg::network_id_caption(value()));
}

void NitTransponderOrigNetIdItem::refreshCaption()
{
    set_text_silently(CaptionColumn, tcolor_delg::original_network_id_caption(value()));
}

void NitDescRootItem::refreshCaption()
{
    set_text_silently(CaptionColumn, countCaption(title(), childCount()));
}

void NitTransponderDescRootItem::refreshCaption()
{
    set_text_silently(CaptionColumn, countCaption(title(), childCount()));
}

void NitTranspondersRootItem::refreshCaption()
{
    set_text_silently(CaptionColumn, countCaption(title(), childCount()));
}

NitTransponderItem* NitTranspondersRootItem::addTransponder()
{
    auto* item = new NitTransponderItem;
    item->ensureChildren();
    addChild(item);
    return item;
}

NitTransponderItem* NitTranspondersRootItem::addTransponder(const s_transponder_ids& ids)
{
    NitTransponderItem* item = addTransponder();
    // The ids are stored without a refresh, so the caller has to refresh the captions when it is
    // done adding.
    item->setTransponderIds(ids, false);
    return item;
}

void NitTransponderItem::refreshCaption()
{
    set_text_silently(CaptionColumn, QStringLiteral("%1 transport_stream_id: %2")
                                         .arg(title(), tcolor_delg::detail_caption(xdvb_format_common_u16(m_tsId))));
}

void NitTransponderItem::ensureChildren()
{
    if (!m_origNetId)
        addChild(m_origNetId = new NitTransponderOrigNetIdItem);
    if (!m_descs)
        addChild(m_descs = new NitTransponderDescRootItem);
}

s_transponder_ids NitTransponderItem::transponderIds() const
{
    s_transponder_ids ids;
    ids.ts_id = m_tsId;
    ids.org_net_id = m_origNetId ? m_origNetId->value() : 0;
    return ids;
}

void NitTransponderItem::setTransponderIds(const s_transponder_ids& ids, bool refresh)
{
    m_tsId = ids.ts_id;
    // Here a missing value item is made on demand, so the id is kept; NitItem::setNetworkId drops
    // it instead.
    if (!m_origNetId)
        addChild(m_origNetId = new NitTransponderOrigNetIdItem);
    m_origNetId->setValue(ids.org_net_id, refresh);
    // Without refresh only the values change: no bitrate text, caption or state signal follows.
    if (refresh) {
        updateBitrateText(false);
        refreshCaption();
        stateChanged();
    }
}

void NitTransponderItem::clear()
{
    m_tsId = 0;
    delete_children();
    // Both pointers refer to items just deleted; left set, they would make ensureChildren skip the
    // new ones and later calls use freed memory.
    m_origNetId = nullptr;
    m_descs = nullptr;
    ensureChildren();
}

void TotRootItem::refreshCaption()
{
    set_text_silently(CaptionColumn, tcolor_delg::tot_root_caption(childCount()));
}

// The TOT item is made together with its parent, so no separate ensureChildren step is needed
// before loading.
Tables14RootItem::Tables14RootItem() : PersistentContainerItem(Tables14RootType), m_tot(new TotRootItem)
{
    addChild(m_tot);
}

void Tables14RootItem::refreshCaption()
{
    set_text_silently(CaptionColumn, tableTitle(title()));
}
