// The EPG link table over a fixed programme interface, and the extra programme dialog over a
// loaded XMLTV source: rows, saved links, the request's links and every refusal.
#include <QtTest>

#include <QHeaderView>
#include <QTemporaryDir>

#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "epg/pages/epg_device_page.h"
#include "epg/pages/epg_extended_program_dlg.h"
#include "epg/pages/epg_link_widget.h"
#include "epg/pages/epg_source_widget.h"
#include "epg/settings/tepg_src_params.h"
#include "epg_page_fixtures.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tstring_list_delegate.h"
#include "gui_base/txhex_dec_edit.h"
#include "dvb/widgets/attrs/dvb_number_edits.h"
#include "dvb/widgets/attrs/txpn_edit.h"
#include "support/box_script.h"
#include "support/dialog_press.h"
#include "support/screen_checks.h"

using namespace EpgUi;
using EpgTest::FixedProgrammes;

namespace {

// No test opens this path. It is the key under which entryFor() and find() reach the saved entry,
// and setSource() must get the same string for the table to work on that entry.
const QString kFile = QStringLiteral("/epg/tv.xml");

// Builds the record of an extra row. Fields not assigned here keep the defaults of tepg_link, so a
// test that needs another PID or an "other" programme changes them on the returned copy. Without a
// channel caption the row is unlinked: it is saved in the entry but gives no link in the request.
Epg::tepg_link extra(const QString& name, quint16 pn, const QString& channel = QString())
{
    Epg::tepg_link l;
    l.programme_name = name;
    l.source_channel = channel;
    l.pn = pn;
    // The output rows of FixedProgrammes carry the transport stream 7 too, so a record that
    // repeats an output row's programme number collides with it, which conflict() needs.
    l.ts_id = 7;
    l.org_net_id = 1;
    return l;
}

// An XMLTV file in `dir` of the channels given as id and display name (XML text), one
// programme each; empty when it could not be written.
QString write_xmltv(const QTemporaryDir& dir, const QList<std::pair<QByteArray, QByteArray>>& channels)
{
    // Ids and names go into the XML as they are, so the caller escapes them: extra_dialog() passes
    // "B &lt;i&gt;" for a channel to be read as "B <i>".
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (const auto& [id, name] : channels)
        text += "<channel id=\"" + id + "\"><display-name lang=\"ru\">" + name + "</display-name></channel>\n";
    // The channel attribute repeats the id of the channel element; that is what ties a programme
    // to its channel.
    for (const auto& channel : channels)
        text += "<programme start=\"20110907050000 +0000\" stop=\"20110907060000 +0000\" channel=\"" + channel.first +
                "\"><title>T</title></programme>\n";
    text += "</tv>\n";
    const QString file = dir.filePath(QStringLiteral("tv.xml"));
    QFile f(file);
    // write() returns -1 on an error and may return less than it was given, so comparing with the
    // size catches both. The QFile closes when the function returns, and only then is the buffered
    // text sure to be on disk for the caller to load.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return QString();
    return file;
}

}  // namespace

// Most tests follow one order: fill the entry in tepg_src_params, give its address to the widget,
// then setSource(), setProgramInterface() and refreshRows(), since link() needs the rows to exist.
// Results are read in two places: the entry, which the widget rewrites at every edit, and
// collectLinks(), which makes the request's links or refuses with a text. The params object is
// declared before the widget, so it outlives the pointer the widget was given.
class TestLinkWidget : public QObject
{
    Q_OBJECT

    QMap<QString, int> channels = EpgTest::channel_captions({"Один", "Два"});
    // A cell holds a channel's id while the saved entry holds its caption, so the tests need both.
    // The lookup goes by value through the map above, which must be declared first because members
    // are initialised in order of declaration.
    QString one = channels.key(1);

    // Links the row to channel `id` as the column's delegate does (0: none).
    void link(EpgLinkWidget& w, int row, quint32 id)
    {
        QTableWidgetItem* cell = w.item(row, EpgLinkWidget::ChannelColumn);
        // An id of 0 becomes an invalid QVariant, not one holding the number 0.
        const QVariant value = id ? QVariant(id) : QVariant();
        cell->setData(EpgLinkWidget::value_role, value);
        // No editor is opened, so the widget's handler is called by hand, after the cell already
        // has its new value. This call is the edit after which the tests expect the entry
        // rewritten.
        w.onEpgLinkChanged(w.model()->index(row, EpgLinkWidget::ChannelColumn), value);
    }
    // Gives the selected rows in ascending order. A selection model promises no order, so without
    // the sort a comparison would depend on how the rows came to be selected.
    QList<int> selectedRows(const EpgLinkWidget& w)
    {
        QList<int> rows;
        for (const QModelIndex& i : w.selectionModel()->selectedRows())
            rows << i.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QtTest calls this once before the other slots; no test sets these tables up for itself.
        dvb_cp_create_all();
        tiso_639::rebuild(QString());
    }

    // A language switch reaches the page's link table, shown or not: its headers, the "Нет EPG"
    // of an unlinked cell, the EPG type and the warning tip.
    void language_switch_data()
    {
        // Russian has no row here because it is the language of the source texts: the test itself
        // checks it before the translator is installed and again after it is gone.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("no_epg");
        QTest::newRow("en") << "en" << "Programme in the file" << "No EPG";
        QTest::newRow("uk") << "uk" << QString::fromUtf8("Програма у файлі") << QString::fromUtf8("Немає EPG");
    }
    void language_switch()
    {
        QFETCH(QString, language);
        QFETCH(QString, header);
        QFETCH(QString, no_epg);
        tepg_device_page page(nullptr);
        EpgLinkWidget* w = page.linkWidget();
        w->setSource(kFile, channels);
        // Number 2 twice: the header warns.
        w->setProgramInterface(new FixedProgrammes({{1, QStringLiteral("P1")}, {2, QStringLiteral("P2")},
                                                    {2, QStringLiteral("P3")}}));
        w->refreshRows();
        // Reads a cell as the user sees it. The text comes from the column's delegate, which turns
        // the stored id into a caption, so the item's own text would not do. A column without such
        // a delegate gives an empty string, which fails the comparisons below.
        const auto shown = [w](int row, int column) {
            const QModelIndex index = w->model()->index(row, column);
            auto* delegate = qobject_cast<tstring_list_delegate*>(w->itemDelegateForColumn(column));
            bool found = false;
            return delegate ? delegate->impl()->name_of(index, &found) : QString();
        };
        QCOMPARE(w->horizontalHeaderItem(EpgLinkWidget::ChannelColumn)->text(), QString::fromUtf8("Программа в файле"));
        QCOMPARE(shown(0, EpgLinkWidget::ChannelColumn), QString::fromUtf8("Нет EPG"));
        // Kept from before the switch, since equality with warningText() alone would also hold if
        // the tip had stayed Russian. After the switch the tip must differ from this copy and
        // equal the text made anew.
        const QString tip = w->horizontalHeaderItem(EpgLinkWidget::ChannelColumn)->toolTip();
        QCOMPARE(tip, EpgLinkWidget::warningText());
        {
            // The translator lives only as long as this block. Everything that expects the other
            // language stands inside it, and the relang() after the block brings the Russian texts
            // back.
            TestSupport::ScreenLanguage translator(language);
            QVERIFY(translator.installed());
            page.relang();
            QVERIFY(!page.isVisible());
            QCOMPARE(w->horizontalHeaderItem(EpgLinkWidget::ChannelColumn)->text(), header);
            QCOMPARE(shown(0, EpgLinkWidget::ChannelColumn), no_epg);
            QCOMPARE(shown(1, EpgLinkWidget::ChannelColumn), no_epg);
            const QString translated = w->horizontalHeaderItem(EpgLinkWidget::ChannelColumn)->toolTip();
            QVERIFY(translated != tip);
            QCOMPARE(translated, EpgLinkWidget::warningText());
            for (int c = 0; c < EpgLinkWidget::ColumnCount; ++c) {
                const QString text = w->horizontalHeaderItem(c)->text();
                // A Cyrillic letter in an English header betrays a text left untranslated.
                // Ukrainian is written in Cyrillic itself, so for that row the loop can find
                // nothing.
                for (QChar ch : text)
                    QVERIFY2(ch.script() != QChar::Script_Cyrillic || language == QLatin1String("uk"),
                             qPrintable(text));
            }
            // The links still work after the switch.
            link(*w, 0, 1);
            // A linked cell shows the channel's caption, which comes from the source and not from
            // the translation.
            QCOMPARE(shown(0, EpgLinkWidget::ChannelColumn), one);
        }
        page.relang();
        QCOMPARE(w->horizontalHeaderItem(EpgLinkWidget::ChannelColumn)->text(), QString::fromUtf8("Программа в файле"));
        // Row 1 is asked here because row 0 has been linked meanwhile and no longer shows the text
        // of an unlinked cell.
        QCOMPARE(shown(1, EpgLinkWidget::ChannelColumn), QString::fromUtf8("Нет EPG"));
    }

    // Output rows from the interface, extra rows from the entry; every edit rewrites the entry.
    void rows_and_saved_links()
    {
        Epg::tepg_src_params params;
        // The extra record is in the entry before the widget gets its source, so refreshRows()
        // finds it: three programmes from the interface make rows 0 to 2, and this one becomes row
        // 3.
        params.entryFor(kFile).extra_links = {extra(QStringLiteral("Доп"), 9)};
        EpgLinkWidget w(&params);
        w.setSource(kFile, channels);
        w.setProgramInterface(new FixedProgrammes({{1, "A"}, {2, "B"}, {3, "C <b>"}}));
        QVERIFY(w.refreshRows());
        QCOMPARE(w.rowCount(), 4);
        // A name that looks like markup must come through unchanged.
        QCOMPARE(w.item(2, 0)->text(), QStringLiteral("C <b>"));
        // output_role tells the two kinds of row apart. The number of an output row belongs to the
        // device's output, so its cell is read-only, while the number of an extra row can be
        // edited.
        QVERIFY(w.item(0, 0)->data(EpgLinkWidget::output_role).toBool());
        QVERIFY(!(w.item(0, EpgLinkWidget::PnColumn)->flags() & Qt::ItemIsEditable));
        QVERIFY(!w.item(3, 0)->data(EpgLinkWidget::output_role).toBool());
        QVERIFY(w.item(3, EpgLinkWidget::PnColumn)->flags() & Qt::ItemIsEditable);

        // One channel on two numbers: two links; the unlinked output and extra rows are none.
        link(w, 0, 1);
        link(w, 1, 1);
        QCOMPARE(w.item(0, 2)->background().color(), tcolor_delg_pale_green());
        // A reference to the entry itself, not a copy: the checks below and the one after the last
        // edit see what the widget has written since.
        const Epg::tepg_file_link& entry = *params.find(kFile)->get();
        // The saved links map programme number to channel caption. Programme 3 has no channel and
        // therefore no key, although its row is in the table.
        QCOMPARE(entry.programme_links, (QMap<quint16, QString>{{1, one}, {2, one}}));
        // The unlinked extra row is kept in the entry with an empty channel, as the user would
        // otherwise lose the row; it is left out only of the request.
        QCOMPARE(entry.extra_links.size(), 1);
        QCOMPARE(entry.extra_links[0].source_channel, QString());
        QCOMPARE(entry.extra_links[0].programme_name, QStringLiteral("Доп"));
        QList<Epg::tepg_image_link> links;
        QString error;
        QVERIFY2(w.collectLinks(&links, &error), qPrintable(error));
        // Four rows, two links: programme 3 and the extra row have no channel, and collectLinks()
        // passes over them without an error.
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0].service_id, 1);
        QCOMPARE(links[1].service_id, 2);
        QCOMPARE(links[0].channel, 1u);
        QCOMPARE(links[0].transport_stream_id, 7);
        // 0x50 is the first table id of the DVB schedule for the actual transport stream; an
        // "other" programme gets 0x60 instead.
        QCOMPARE(int(links[0].schedule_table_id), 0x50);

        // A programme gone from the output loses its saved link at the next edit.
        w.setProgramInterface(new FixedProgrammes({{2, "B"}}));
        w.refreshRows();
        // Programme 2 was row 1 and is now row 0. Linking it to channel 2 rewrites the whole map,
        // so the old link of programme 2 is replaced and the key 1, which has no row any more,
        // disappears.
        link(w, 0, 2);
        QCOMPARE(entry.programme_links, (QMap<quint16, QString>{{2, channels.key(2)}}));
    }

    // A table with rows but no linked one is refused with a text of its own; the caller does not
    // get true with an empty list.
    void nothing_linked()
    {
        Epg::tepg_src_params params;
        EpgLinkWidget w(&params);
        w.setSource(kFile, channels);
        w.setProgramInterface(new FixedProgrammes({{1, "A"}}));
        w.refreshRows();
        QList<Epg::tepg_image_link> links;
        QString error;
        QVERIFY(!w.collectLinks(&links, &error));
        QCOMPARE(error, QStringLiteral("Ни одной программе не сопоставлена EPG"));
    }

    // An extra row equal to an output row in the five keys conflicts; both rows end selected.
    void conflict()
    {
        Epg::tepg_src_params params;
        // The extra record has number 2 and channel 1. Below, output programme 2 is linked to
        // channel 2, and the two still conflict: the channel is not one of the keys compared.
        params.entryFor(kFile).extra_links = {extra(QStringLiteral("Доп"), 2, one)};
        EpgLinkWidget w(&params);
        w.setSource(kFile, channels);
        w.setProgramInterface(new FixedProgrammes({{1, "A"}, {2, "B"}}));
        w.refreshRows();
        link(w, 1, 2);
        QList<Epg::tepg_image_link> links;
        QString error;
        QVERIFY(!w.collectLinks(&links, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Обнаружен конфликт программ EPG.")), qPrintable(error));
        // The message names the keys one to a line, hence the line breaks on both sides of the
        // text looked for.
        QVERIFY(error.contains(QStringLiteral("\n№ программы\n")));
        // Row 1 is output programme 2 and row 2 the extra record with the same number. Row 0,
        // programme 1, takes no part and must stay unselected.
        QCOMPARE(selectedRows(w), (QList<int>{1, 2}));
    }

    // PID 18 other comes before PID 18 actual whatever the rows' order.
    void request_order()
    {
        Epg::tepg_src_params params;
        Epg::tepg_link other = extra(QStringLiteral("Другая"), 50, one);
        other.is_actual = false;
        Epg::tepg_link low_pid = extra(QStringLiteral("PID 17"), 60, one);
        low_pid.pid = 17;
        // The rows stand as 1, 50, 60, but the request must come out as 60, 50, 1: the lower PID
        // 17 goes first, then within PID 18 the "other" programme before the actual one.
        params.entryFor(kFile).extra_links = {other, low_pid};
        EpgLinkWidget w(&params);
        w.setSource(kFile, channels);
        w.setProgramInterface(new FixedProgrammes({{1, "A"}}));
        w.refreshRows();
        link(w, 0, 2);
        QList<Epg::tepg_image_link> links;
        QString error;
        QVERIFY2(w.collectLinks(&links, &error), qPrintable(error));
        QCOMPARE(links.size(), 3);
        QCOMPARE(links[0].service_id, 60);
        QCOMPARE(links[1].service_id, 50);
        // Clearing is_actual moves both table ids together: the schedule starts at 0x60 and
        // present/following takes 0x4F.
        QCOMPARE(int(links[1].schedule_table_id), 0x60);
        QCOMPARE(int(links[1].pf_table_id), 0x4F);
        QCOMPARE(links[2].service_id, 1);
    }

    // The table under test has the output programme in row 0 and the extra ones in rows 1 and 2;
    // `left` counts all rows that remain, the output one included.
    void removal_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("left");
        QTest::newRow("nothing") << QList<int>() << "Ничего не выбрано" << 3;
        // The refusal covers the whole selection: extra row 2 could go by itself, but because
        // output row 0 is selected with it, all three rows stay.
        QTest::newRow("extra and output")
            << QList<int>{0, 2} << "Невозможно удалить программу,\nкоторая входит в выходной поток устройства" << 3;
        QTest::newRow("two extra") << QList<int>{1, 2} << "" << 1;
    }
    void removal()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, error);
        QFETCH(int, left);
        Epg::tepg_src_params params;
        params.entryFor(kFile).extra_links = {extra(QStringLiteral("X"), 8), extra(QStringLiteral("Y"), 9)};
        EpgLinkWidget w(&params);
        w.setSource(kFile, channels);
        w.setProgramInterface(new FixedProgrammes({{1, "A"}}));
        w.refreshRows();
        // Select without Clear adds to the selection, so each pass keeps the rows of the passes
        // before it.
        for (int r : rows)
            w.selectionModel()->select(w.model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QString text;
        // The return value and the text must agree: true exactly when no error text is expected.
        QCOMPARE(w.removeSelectedPrograms(&text), error.isEmpty());
        QCOMPARE(text, error);
        QCOMPARE(w.rowCount(), left);
        // The one output row is not part of extra_links, so the entry holds one record less than
        // the table has rows: 2 after a refusal, 0 after both extra rows are removed.
        QCOMPARE(params.find(kFile)->get()->extra_links.size(), left - 1);
    }

    // A bad number costs a row but does not empty the table: {1, 1} leaves one row for number 1,
    // and {0, 2} leaves only the row of number 2.
    void bad_numbers_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<bool>("repeated");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<int>("rows");
        QTest::newRow("good") << QList<int>{1, 2} << false << false << 2;
        QTest::newRow("twice") << QList<int>{1, 1} << true << false << 1;
        QTest::newRow("zero") << QList<int>{0, 2} << false << true << 1;
    }
    void bad_numbers()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(bool, repeated);
        QFETCH(bool, zero);
        QFETCH(int, rows);
        Epg::tepg_src_params params;
        EpgLinkWidget w(&params);
        w.setSource(kFile, channels);
        QList<EpgTest::Programme> list;
        for (int n : numbers)
            list << EpgTest::Programme{quint16(n), QStringLiteral("P%1").arg(n)};
        w.setProgramInterface(new FixedProgrammes(list));
        bool r = false, z = false;
        // refreshRows() returns true only for a list without faults; the two flags tell which kind
        // was met, and the rows are filled in either case.
        QCOMPARE(w.refreshRows(&r, &z), !repeated && !zero);
        QCOMPARE(r, repeated);
        QCOMPARE(z, zero);
        QCOMPARE(w.rowCount(), rows);
        QTableWidgetItem* header = w.horizontalHeaderItem(EpgLinkWidget::ChannelColumn);
        // The warning icon and the tip on the channel column appear together, and only when a
        // number was repeated or zero.
        QCOMPARE(header->data(Qt::DecorationRole).isValid(), repeated || zero);
        QCOMPARE(header->toolTip().isEmpty(), !(repeated || zero));
    }

    // Without a source the table is disabled and keeps the entry as it is.
    void no_source()
    {
        Epg::tepg_src_params params;
        params.entryFor(kFile).programme_links = {{1, one}};
        EpgLinkWidget w(&params);
        // The file has a name but no channels, and the widget takes that as having no source.
        w.setSource(kFile, {});
        w.setProgramInterface(new FixedProgrammes({{1, "A"}}));
        w.refreshRows();
        QVERIFY(!w.isEnabled());
        // Calls the edit handler directly. No row can be linked without channels, so rewriting the
        // entry now would wipe the link saved for programme 1; it must still be there afterwards.
        w.onEpgLinkDataChanged(QModelIndex(), 0, 0);
        QCOMPARE(params.find(kFile)->get()->programme_links.size(), 1);
    }

    // The dialog over a loaded source: its refusals in order, then an "Other" programme.
    void extra_dialog()
    {
        QTemporaryDir dir;
        const QString file = write_xmltv(dir, {{"a", "A"}, {"b", "B &lt;i&gt;"}});
        QVERIFY(!file.isEmpty());
        Epg::tepg_src_params params;
        EpgSourceWidget source(&params);
        source.setFileName(file);
        source.reloadFile();
        // A table exists only after a successful load, and the dialog below takes its channels
        // from it.
        QVERIFY(source.table());
        Epg::tepg_link record;
        tepg_extended_program_dlg d(&source, &record);
        QCOMPARE(d.windowTitle(), QStringLiteral("Добавление дополнительной программы"));
        QCOMPARE(d.channelBox()->count(), 2);
        // No channel is preselected, so one cannot be linked merely by pressing OK.
        QCOMPARE(d.channelBox()->currentIndex(), -1);
        QCOMPARE(d.pidEdit()->text(), QStringLiteral("0x0012"));
        // pressOk() gives the text of the refusal, or "<accepted>". The dialog reports one fault
        // at a time, so each field filled in below brings up the next check: name, channel, table
        // type, transport stream, network, programme number.
        QCOMPARE(TestSupport::pressOk(d), QStringLiteral("Введите название программы"));
        // Three spaces count as a name and are not trimmed; the record keeps them as typed.
        d.nameEdit()->setText(QStringLiteral("   "));
        QCOMPARE(TestSupport::pressOk(d), QStringLiteral("Выберите программу из EPG - файла"));
        d.channelBox()->setCurrentIndex(1);
        // The type is cleared by hand to reach its refusal. Index 1, chosen next, is the "other"
        // type, as is_actual shows at the end.
        d.typeBox()->setCurrentIndex(-1);
        QCOMPARE(TestSupport::pressOk(d), QStringLiteral("Выберите тип EPG - таблицы"));
        d.typeBox()->setCurrentIndex(1);
        QVERIFY(TestSupport::pressOk(d).contains(QStringLiteral("Недопустимый transport_stream_id")));
        // Zero is a valid transport_stream_id: the next refusal is already about the network, and
        // the record ends with 0.
        d.tsIdEdit()->setText(QStringLiteral("0"));
        QVERIFY(TestSupport::pressOk(d).contains(QStringLiteral("Недопустимый original_network_id")));
        d.onIdEdit()->setText(QStringLiteral("5"));
        const QString pn = TestSupport::pressOk(d);
        // Only the refusal itself is required here, not its wording.
        QVERIFY(pn != u"<accepted>");
        d.pnEdit()->set_value(300);
        QCOMPARE(TestSupport::pressOk(d), QStringLiteral("<accepted>"));
        QCOMPARE(record.programme_name, QStringLiteral("   "));
        QCOMPARE(record.source_channel, d.channelBox()->itemText(1));
        QVERIFY(!record.is_actual);
        QCOMPARE(record.ts_id, 0);
        QCOMPARE(record.org_net_id, 5);
        QCOMPARE(record.pn, 300);

        // The record in the table: other, with table ids 0x60 and 0x4F.
        EpgLinkWidget w(&params);
        // The record names its channel by caption, so the table needs the same source's captions
        // to find it. No programme interface is set, and the appended record is the only row that
        // can give a link.
        w.setSource(file, source.channelCaptions());
        w.refreshRows();
        w.appendExtraProgram(record);
        QList<Epg::tepg_image_link> links;
        QString error;
        QVERIFY2(w.collectLinks(&links, &error), qPrintable(error));
        QCOMPARE(links.size(), 1);
        QCOMPARE(int(links[0].schedule_table_id), 0x60);
        QCOMPARE(int(links[0].pf_table_id), 0x4F);
        QCOMPARE(links[0].service_id, 300);
    }

    // The page offers a loaded file's channels, made as the file loads, as the table offers them
    // from their captions alone: the same choices and the same column width, also when the
    // table's font is not the one they were measured in.
    void prepared_channels_data()
    {
        // 0 leaves the table's font as it is; any other value is set before the file is loaded.
        QTest::addColumn<int>("point_size");
        QTest::newRow("the page's font") << 0;
        QTest::newRow("a larger font of the table") << 11;
    }
    void prepared_channels()
    {
        QFETCH(int, point_size);
        QTemporaryDir dir;
        const QString file = write_xmltv(dir, {{"long", "Длинное название"}, {"b", "Б"}, {"c", "В"}});
        QVERIFY(!file.isEmpty());
        tepg_device_page page(nullptr);
        page.loadFromModel();
        EpgLinkWidget* w = page.linkWidget();
        if (point_size) {
            QFont font = w->font();
            // Set before the load, so the table must not simply take over a column width measured
            // in the page's font.
            font.setPointSize(point_size);
            w->setFont(font);
        }
        page.sourceWidget()->setFileName(file);
        page.sourceWidget()->reloadFile();
        QVERIFY(page.sourceWidget()->table());
        const QMap<QString, int> captions = page.sourceWidget()->table()->captions();
        QCOMPARE(page.sourceWidget()->channelCaptions(), captions);

        // The table to compare with: it gets the same font and the same captions through
        // setSource(), but nothing prepared by a page.
        EpgLinkWidget plain(nullptr);
        plain.setFont(w->font());
        plain.setSource(file, captions);
        const auto names = [](const EpgLinkWidget& t) {
            return qobject_cast<tstring_list_delegate*>(t.itemDelegateForColumn(EpgLinkWidget::ChannelColumn))
                ->impl()->names;
        };
        QCOMPARE(names(*w), names(plain));
        // One name for each channel: the text of an unlinked cell is not among the delegate's
        // names.
        QCOMPARE(names(*w).size(), 3);
        const int width = w->columnWidth(EpgLinkWidget::ChannelColumn);
        QCOMPARE(width, plain.columnWidth(EpgLinkWidget::ChannelColumn));
        // The longest caption, neither the header nor the limit, sets it.
        QVERIFY(width > w->horizontalHeader()->sectionSizeHint(EpgLinkWidget::ChannelColumn));
        QVERIFY(width < 320);
    }

    // Without a source the dialog still opens, but there is no channel to choose, so even a named
    // programme stops at the channel check.
    void extra_dialog_without_source()
    {
        Epg::tepg_link record;
        tepg_extended_program_dlg d(nullptr, &record);
        d.nameEdit()->setText(QStringLiteral("N"));
        QCOMPARE(TestSupport::pressOk(d), QStringLiteral("Выберите программу из EPG - файла"));
    }

private:
    // The expected colour is written out as numbers here instead of being taken from the widget,
    // so a changed colour there makes the comparison fail.
    static QColor tcolor_delg_pale_green() { return QColor(224, 240, 224); }
};

QTEST_MAIN(TestLinkWidget)
#include "test_link_widget.moc"
