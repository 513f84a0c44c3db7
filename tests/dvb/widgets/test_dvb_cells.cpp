/*
 * Checks the programme number editor and its cell delegate, the delegate that paints coloured
 * captions, and the list view that uses it. An editor takes its number base from the parameters
 * bound when it is made, so a Formats object comes first in those tests. The cell delegate is
 * driven by hand through a real view and model, from opening the editor to storing its value.
 * Painting is checked by drawing into an image and searching it for an exact colour.
 */
#include <QtTest>

#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/tpn_delegate.h"
#include "dvb/widgets/attrs/txpn_edit.h"
#include "dvb/widgets/tcolor_delg.h"
#include "dvb/widgets/txlistwidget_ex.h"
#include "gui_base/txlist_filler.h"

#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Binds parameters with the given programme number base. The destructor binds null rather than the
// previous set, so nested objects do not restore one another.
struct Formats
{
    xdvb_io_params params;
    explicit Formats(int pn)
    {
        params.prg_num_io_format = pn;
        xdvb_io_params_bind(&params, nullptr);
    }
    ~Formats() { xdvb_io_params_bind(nullptr, nullptr); }
};

// Five rows of marked-up text, so 4 is the last row that listView can select and 5 the first it
// cannot.
class Names : public txlist_filler
{
public:
    QString text(int row, int) const override { return QStringLiteral("<b>тег %1</b>").arg(row); }
    int row_count() const override { return 5; }
};

// The using-declaration makes drawDisplay public, so that a test can paint a cell without a view.
struct OpenDelegate : tcolor_delg
{
    using tcolor_delg::drawDisplay;
};

// Paints one cell with the delegate into an image and tells whether any pixel has the colour.
bool paints_colour(OpenDelegate& delegate, const QString& text, bool selected, const QColor& colour)
{
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (selected)
        option.state |= QStyle::State_Selected;
    // Without a colour group, setColor sets the role for the active, inactive and disabled groups
    // alike, so the match does not depend on which one the delegate picks.
    option.palette.setColor(QPalette::Highlight, QColor(10, 20, 200));
    delegate.drawDisplay(&painter, option, option.rect, text);
    painter.end();
    // The comparison is exact. Smoothed glyph edges blend with the background, so one fully
    // covered pixel is enough for a match.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

}  // namespace

class TestDvbCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programmeNumberEdit()
    {
        Formats formats(16);
        txpn_edit empty(QStringLiteral("pn"));
        QCOMPARE(empty.text(), QString());
        QCOMPARE(empty.base(), 16);
        QCOMPARE(empty.name(), QStringLiteral("pn"));
        txpn_edit zero(quint16(0), QStringLiteral("pn"));
        QCOMPARE(zero.text(), QStringLiteral("0x0000"));  // shown although the range starts at 1
        // Set to true beforehand, so that the false checked below can come only from the call.
        bool ok = true;
        QString error;
        zero.value(&ok, &error);
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("Недопустимый номер программы 0x0000\nВведите число в диапазоне [0x0001..0xFFFF]"));
        // One past the 16-bit range: the field is emptied rather than showing the number cut down
        // to 0x0000.
        zero.set_value(0x10000);
        QCOMPARE(zero.text(), QString());
        zero.set_value_u16(0x1234);
        QCOMPARE(zero.text(), QStringLiteral("0x1234"));
        // Replaces the bound parameters while formats is still alive; the editor made next reads
        // base 10.
        Formats decimal(10);
        txpn_edit dec(quint16(5), QStringLiteral("pn"));
        QCOMPARE(dec.text(), QStringLiteral("5"));
    }

    void programmeNumberDelegate()
    {
        Formats formats(10);
        QStandardItemModel model(1, 1);
        QTableView view;
        view.setModel(&model);
        tPnDelegate delegate(&view);
        view.setItemDelegate(&delegate);
        model.setData(model.index(0, 0), 100, Qt::EditRole);
        view.show();
        // The order of entries matters. The first one replaces 100 with 65535; "0" and "70000" are
        // out of range and must leave that 65535 in the model; "12" is then stored.
        for (const auto& [entry, stored] : QList<std::pair<QString, int>>{{"65535", 65535}, {"0", 65535}, {"70000", 65535}, {"12", 12}}) {
            view.edit(model.index(0, 0));
            auto* editor = view.findChild<txpn_edit*>(QStringLiteral("pn_delegate"));
            QVERIFY(editor);
            QCOMPARE(editor->name(), QStringLiteral("pn_delegate"));
            editor->setText(entry);
            delegate.setModelData(editor, &model, model.index(0, 0));
            QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toInt(), stored);
            // Emitting the delegate's signal makes the view close the editor, which it deletes
            // later through the event loop.
            QMetaObject::invokeMethod(&delegate, "closeEditor", Q_ARG(QWidget*, editor));
            // Carries out that deletion now; otherwise findChild in the next round could return
            // the old editor.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Filling: the edit-role value as a 16-bit number.
        auto* editor = static_cast<txpn_edit*>(delegate.createEditor(&view, {}, model.index(0, 0)));
        delegate.setEditorData(editor, model.index(0, 0));
        QCOMPARE(editor->text(), QStringLiteral("12"));
        // This editor came straight from createEditor, outside the view's own editing, so the test
        // deletes it.
        delete editor;
    }

    void colourDelegateInstall()
    {
        QTableView view;
        // A QPointer turns null when its object is deleted, which is how the test sees that
        // install removes the delegate it replaces instead of leaving it as a child of the view.
        QPointer<QAbstractItemDelegate> original = view.itemDelegate();
        tcolor_delg::install(&view);
        QPointer<QAbstractItemDelegate> first = view.itemDelegate();
        QVERIFY(qobject_cast<tcolor_delg*>(first));
        QVERIFY(original.isNull());
        tcolor_delg::install(&view);
        QVERIFY(first.isNull());
        QVERIFY(qobject_cast<tcolor_delg*>(view.itemDelegate()));
        QCOMPARE(view.itemDelegate()->parent(), &view);
        QCOMPARE(view.findChildren<tcolor_delg*>().size(), 1);
    }

    void colours()
    {
        // The bytes are red, green and blue from the top down, and the result is opaque although
        // the number carries no alpha.
        QCOMPARE(tcolor_delg::color_from_rgb(0x102030), QColor(0x10, 0x20, 0x30, 255));
        QCOMPARE(tcolor_delg::bg_light_red(), QColor(255, 240, 240));
        QCOMPARE(tcolor_delg::bg_light_green(), QColor(240, 255, 240));
        QCOMPARE(tcolor_delg::bg_light_grey(), QColor(246, 246, 246));
        QCOMPARE(tcolor_delg::bg_pale_green(), QColor(224, 240, 224));
        QCOMPARE(tcolor_delg::bg_pale_green().alpha(), 255);
    }

    void drawing()
    {
        OpenDelegate delegate;
        const QColor highlight(10, 20, 200);
        // An empty caption paints only the selection.
        QVERIFY(paints_colour(delegate, QString(), true, highlight));
        QVERIFY(!paints_colour(delegate, QString(), false, highlight));
        // A coloured run keeps its colour, selected or not.
        const QString caption = QStringLiteral("<b><font color=\"#a05000\">FEC</font></b>");
        QVERIFY(paints_colour(delegate, caption, false, QColor(0xa0, 0x50, 0x00)));
        QVERIFY(paints_colour(delegate, caption, true, QColor(0xa0, 0x50, 0x00)));
    }

    void listView_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("named") << "тип дескриптора" << "Выберите тип дескриптора";
        QTest::newRow("unnamed") << "" << "Выберите пункт из списка";
    }
    void listView()
    {
        QFETCH(QString, what);
        QFETCH(QString, prompt);
        Names names;
        // The list gets a pointer to names, which is declared first and so outlives it.
        txlistwidget_ex list(&names, what);
        QVERIFY(qobject_cast<tcolor_delg*>(list.itemDelegate()));
        QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
        bool ok = true;
        QString error;
        // Row 0 is also what a successful call returns for the first row, so ok alone tells the
        // two cases apart.
        QCOMPARE(list.selected_row(&ok, &error), 0);
        QVERIFY(!ok);
        QCOMPARE(error, prompt);
        QVERIFY(list.select_row(4));
        QCOMPARE(list.selected_row(&ok, &error), 4);
        QVERIFY(ok);
        // A failed selection also drops the current row: row 4 was current before this call, and
        // no row is after it.
        QVERIFY(!list.select_row(5));
        QVERIFY(!list.currentIndex().isValid());
        list.selected_row(&ok, &error);
        QVERIFY(!ok);
        QVERIFY(list.select_row(0));
        list.clear_current();
        QVERIFY(list.selectionModel()->selectedIndexes().isEmpty());
    }
};

QTEST_MAIN(TestDvbCells)
#include "test_dvb_cells.moc"
