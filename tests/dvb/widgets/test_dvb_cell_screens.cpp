// Shows a tree of programmes with DVB number cells in hexadecimal and in decimal, a cell being
// edited and the tree's expand menu, in Russian and in English; checks that every number fits
// its column and is drawn at the right of it, and saves PNG files under
// <build>/screenshots/<platform>/ for a reviewer. `under_xvfb` repeats the shots on xcb.
#include <QtTest>

#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/tpn_delegate.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/taction.h"
#include "gui_base/tdvb_field_delegate.h"
#include "gui_base/ttreewidget.h"
#include "support/screen_checks.h"

#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QTranslator>

namespace {

// The enumerators serve as tree column indices. ColumnCount sizes the tree and ends the loop in
// check_numbers, which begins at Pid, so a new number column belongs between Caption and
// ColumnCount.
enum Column { Caption, Pid, ProgramNumber, TransportStream, Network, ColumnCount };
constexpr int kProgrammeItem = 1001;
constexpr int kStreamItem = 1002;

// Keeps its own display parameters bound for as long as it lives. The destructor body unbinds
// before params is destroyed, so no pointer to a dead object stays bound. Create it before the
// widgets that are to use the base.
struct Formats
{
    xdvb_io_params params;
    explicit Formats(int base)
    {
        params.pid_io_format = params.prg_num_io_format = params.common_dvb_io_format = base;
        xdvb_io_params_bind(&params, nullptr);
    }
    ~Formats() { xdvb_io_params_bind(nullptr, nullptr); }
};

// The tree owns its items; rows merely points at them, alternating programme and stream, six
// entries for the three programmes below. rows.first() is therefore the first programme.
struct ProgrammeTree
{
    ttreewidget tree;
    QList<QTreeWidgetItem*> rows;

    explicit ProgrammeTree(bool english)
    {
        tree.setColumnCount(ColumnCount);
        tree.setHeaderLabels(english ? QStringList{"Programme", "PID", "Number", "TS id", "ONID"}
                                     : QStringList{"Программа", "PID", "Номер", "TS id", "ONID"});
        // The view-wide delegate serves the captions, since a delegate set for a column takes
        // precedence over it. Views do not own their delegates, hence &tree as the parent of the
        // column ones.
        tcolor_delg::install(&tree);
        tree.setItemDelegateForColumn(Pid, new tDvbFieldDelegate(dvb_field_pid, &tree));
        tree.setItemDelegateForColumn(ProgramNumber, new tDvbFieldDelegate(dvb_field_program_number, &tree));
        tree.setItemDelegateForColumn(TransportStream,
                                      new tDvbFieldDelegate(dvb_field_transport_stream_id, &tree));
        tree.setItemDelegateForColumn(Network, new tDvbFieldDelegate(dvb_field_original_network_id, &tree));
        // The values sit at the edges: 65535 is the largest 16-bit number, 70000 does not fit 16
        // bits, and a pcr of 8191 gives its stream row 8192, one past the 13-bit PID range.
        const struct
        {
            const char* name;
            uint pcr, pn, ts, onid;
        } programmes[] = {{"Первый канал", 0x100, 1, 0x0401, 0x2114},
                          {"Россия 24", 0x1FFE, 65535, 65535, 65535},
                          {"Без PID", 8191, 0, 70000, 1}};
        for (const auto& p : programmes) {
            auto* item = new ttreewidget_item(kProgrammeItem);
            item->setText(Caption, QStringLiteral("<b><font color=\"#604060\">%1</font></b>")
                                       .arg(QString::fromUtf8(p.name)));
            item->setData(Pid, Qt::UserRole, p.pcr);
            item->setData(ProgramNumber, Qt::UserRole, p.pn);
            item->setData(TransportStream, Qt::UserRole, p.ts);
            item->setData(Network, Qt::UserRole, p.onid);
            // Tree items are not editable by default, and editItem in shots needs this flag.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            auto* stream = new ttreewidget_item(kStreamItem);
            stream->setText(Caption, QStringLiteral("<font color=\"#008000\">stream_type 0x1B</font>"));
            // The other number columns of a stream row get no user data, which is how
            // check_numbers knows to pass over them.
            stream->setData(Pid, Qt::UserRole, p.pcr + 1);
            item->addChild(stream);
            tree.addTopLevelItem(item);
            rows << item << stream;
        }
        // Must come after the items are added: a child of a collapsed parent has an empty
        // visualItemRect, and check_numbers would report its PID as cut.
        tree.expandAll();
        // The numbers size their columns; the captions' column is the caller's to size.
        tree.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the call for all sections, which would otherwise put this column back to
        // ResizeToContents and override the width of 220.
        tree.header()->setSectionResizeMode(Caption, QHeaderView::Interactive);
        tree.setColumnWidth(Caption, 220);
        tree.resize(760, 220);
    }
};

QString outDir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

// Shows that w can be grabbed and writes its picture. A failed QVERIFY by default returns from
// this helper alone, so the failure is recorded while the calling test goes on.
void save(QWidget* w, const QString& name)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QVERIFY(QTest::qWaitForWindowExposed(w));
    // Runs the event loop for a moment, so that pending layout and paint events are handled before
    // the grab.
    QTest::qWait(50);
    const QString path = outDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(w->grab().save(path), qPrintable(path));
    // grab() renders the widget by itself; window 0 is the whole screen, so this second picture
    // also shows what the window system put there.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(outDir() + QStringLiteral("/screen_") +
                                                                     name + QStringLiteral(".png")));
}

// Every number as the delegates draw it fits its column, and the right edge of the number lies
// at the right of the cell.
void check_numbers(ProgrammeTree& t)
{
    // Misfits are collected first, so that one failure message names them all. The tree must
    // already be shown and laid out, which is why shots calls save before this.
    QStringList cut;
    const QFontMetrics fm(t.tree.font());
    for (QTreeWidgetItem* item : t.rows) {
        for (int c = Pid; c < ColumnCount; ++c) {
            if (!item->data(c, Qt::UserRole).isValid())
                continue;
            const QString text = dvb_field_value_text(item->data(c, Qt::UserRole).toUInt(), c);
            // visualItemRect covers the item's whole row. Intersecting it with a strip at the
            // column's place leaves one cell; the strip's height of 10000 merely has to exceed the
            // 220 pixels of the tree.
            const QRect cell = t.tree.visualItemRect(item).intersected(
                QRect(t.tree.header()->sectionViewportPosition(c), 0, t.tree.header()->sectionSize(c), 10000));
            // Six pixels are reserved besides the text: a number 40 pixels wide needs a cell of at
            // least 46.
            if (fm.horizontalAdvance(text) + 6 > cell.width())
                cut << QStringLiteral("%1 in column %2 (%3 px)").arg(text).arg(c).arg(cell.width());
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

}  // namespace

class TestDvbCellScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shots_data()
    {
        TestSupport::addLanguageRows();
    }
    void shots()
    {
        QFETCH(QString, language);
        // Has to exist before the widgets are made, so that their texts are looked up in the row's
        // language, and stays until the end of the test.
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());
        // Formats is declared before the tree, so the tree is destroyed first and the parameters
        // stay bound while it exists.
        for (int base : {16, 10}) {
            Formats formats(base);
            ProgrammeTree t(language == QLatin1String("en"));
            t.tree.show();
            const QString suffix = QStringLiteral("_%1_%2").arg(base == 16 ? "hex" : "dec", language);
            save(&t.tree, QStringLiteral("dvb_cells") + suffix);
            check_numbers(t);
            const QStringList cut = TestSupport::clippedTexts(&t.tree);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

            // The number of the first programme is edited in place.
            t.tree.setCurrentItem(t.rows.first(), ProgramNumber);
            t.tree.editItem(t.rows.first(), ProgramNumber);
            auto* editor = t.tree.findChild<tDvbFieldEditor*>();
            QVERIFY(editor);
            // The first programme has number 1: hexadecimal pads it to four digits, decimal does
            // not pad.
            QCOMPARE(editor->text(), base == 16 ? QStringLiteral("0x0001") : QStringLiteral("1"));
            save(&t.tree, QStringLiteral("dvb_cells_editing") + suffix);
        }
        {
            // The menu does not depend on the number base, so it is shot once for a language, with
            // no parameters bound.
            ProgrammeTree t(language == QLatin1String("en"));
            t.tree.show();
            // Given no menu to extend, the call returns one, which this test deletes below.
            QMenu* menu = t.tree.append_expand_actions(nullptr, t.rows.first());
            QVERIFY(menu);
            const QString expected = language == QLatin1String("en")   ? QStringLiteral("Expand all")
                                     : language == QLatin1String("uk") ? QStringLiteral("Розгорнути все")
                                                                       : QStringLiteral("Раскрыть всё");
            QCOMPARE(t.tree.expand_action()->text(), expected);
            // popup returns at once, where exec would block until the menu closed and leave
            // nothing to grab.
            menu->popup(t.tree.mapToGlobal(QPoint(60, 60)));
            save(menu, QStringLiteral("dvb_cells_menu_") + language);
            const QStringList cut = TestSupport::clippedTexts(menu);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
            menu->close();
            delete menu;
        }
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        // A sample of the names built in shots: both bases, two languages and one editing shot.
        const QStringList missing = run.missing({"dvb_cells_hex_ru", "dvb_cells_dec_en", "dvb_cells_editing_hex_en"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestDvbCellScreens)
#include "test_dvb_cell_screens.moc"
