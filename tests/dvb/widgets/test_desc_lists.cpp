// Structure editors of the element-list descriptors (offscreen, boxes answered by the test).
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "dvb/widgets/attrs/tiso_edits.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/desc/txdvb_desc_editor_registry.h"
#include "dvb/widgets/desc/tags/txdvb_desc49_editor.h"
#include "dvb/widgets/desc/tags/txdvb_desc0A_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc58_editor.h"
#include "dvb/widgets/desc/tags/txdvb_desc5D_editor.h"
#include "dvb/widgets/desc/tags/txdvb_desc83_editor_widget.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_programme_node.h"
#include "dvb/widgets/attrs/txdvbstring_edit.h"
#include "gui_base/tpushbutton.h"
#include "dvb/text/dvb_text.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTableView>
#include <QTreeWidget>
#include "dvb/widgets/attrs/dvb_time_edits.h"
#include "gui_base/tline_edit.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "core/xdvb_io_params.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"

using TestSupport::whenModal;

namespace {

std::unique_ptr<txdvb_desc> make(uint8_t tag, const QByteArray& payload)
{
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    d->set_payload(payload, true, false);
    return d;
}

// One 13-byte local time offset entry: RUS, region 1 west, 03:00 -> 04:00, 2026-03-29 01:00:00.
const QByteArray kEntry58 = QByteArray::fromHex("525553050300EEC80100000400");

// Nothing cut off, and the picture kept for review.
void check_screen(QWidget* w, const QString& name)
{
    w->resize(w->sizeHint().expandedTo(QSize(640, 360)));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QStringList cut = TestSupport::clippedTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    const QImage shot = w->grab().toImage();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Small stand-ins for the rows of the multiplexer and streamer output trees.
class fake_row : public txdvb_item
{
public:
    explicit fake_row(int type) : txdvb_item(type, nullptr) {}
    void update_caption() override {}
};

class fake_mux_programme : public txdvb_item_program_base
{
public:
    fake_mux_programme(uint16_t pn, bool checked) : txdvb_item_program_base(nullptr), m_pn(pn)
    {
        set_checked_silently(checked);
    }
    uint16_t programme_number() const override { return m_pn; }
    void add_epg_scan_query(Epg::tepg_scan_service_queries&) const override {}
    void update_caption() override {}

private:
    uint16_t m_pn;
};

// The multiplexer's root keeps its programmes root among its children.
class fake_mux_root : public fake_row, public txdvb_programme_node
{
public:
    fake_mux_root() : fake_row(txmuxer_type_root) {}
    QTreeWidgetItem* programmes_root() const override
    {
        return find_descendant(txmuxer_type_root_programms);
    }
};

class fake_output_stream : public fake_row, public txdvb_programme_node
{
public:
    explicit fake_output_stream(const QString& key) : fake_row(OutputStreamType), m_key(key)
    {
        m_root = new fake_row(ProgrammesRootType);
        addChild(m_root);
    }
    QTreeWidgetItem* programmes_root() const override { return m_root; }
    QString caption_key() const override { return m_key; }

private:
    QString m_key;
    fake_row* m_root;
};

class fake_output_programme : public fake_row, public txdvb_programme_node
{
public:
    fake_output_programme(uint16_t pn, const QString& name, bool checked)
        : fake_row(1606), m_pn(pn), m_name(name)
    {
        set_checked_silently(checked);
    }
    uint16_t node_programme_number() const override { return m_pn; }
    void node_service_info(int* type, QString* name, QString*) const override
    {
        *type = 1;
        *name = m_name;
    }

private:
    uint16_t m_pn;
    QString m_name;
};

QString pn(uint16_t n)
{
    return xdvb_format_prg_num(n);
}

}  // namespace

class TestDescLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        tiso_3166::rebuild(QStringLiteral("ru"));
        tiso_639::rebuild(QStringLiteral("ru"));
        dvb_cp_create_all();
    }

    void language_editor()
    {
        txdvb_desc0A_editor_widget e(1, txdvb_ctx_pmt_es, 1);
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x0A));
        QVERIFY(e.load(fresh.get(), false));
        QCOMPARE(e.table()->rowCount(), 1);
        QCOMPARE(e.table()->item(0, 0)->text(), QStringLiteral("zxx"));
        QString error, warning;
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        QCOMPARE(back->payload_bytes().toHex(), QByteArray("7a787800"));

        // 63 rows fit, 64 do not
        auto full = make(0x0A, QByteArray(252, 'a'));
        QVERIFY(e.load(full.get(), false));
        std::unique_ptr<txdvb_desc> big(e.encode(&error, &warning));
        QCOMPARE(int(big->length()), 252);
        e.table()->insertRow(63);
        e.table()->init_row(63);
        e.table()->set_row(63, txdesc0A_element());
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Количество элементов дескриптора не должно превышать 63."));

        // clear leaves no rows
        e.clear();
        QCOMPARE(e.table()->rowCount(), 0);
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Дескриптор должен содержать хотя бы один элемент."));
    }

    void language_dialog_upper_case()
    {
        txdvb_desc0A_editor_widget e(1, txdvb_ctx_pmt_es, 1);
        QString question;
        auto yes = whenModal<MsgBox>([&](MsgBox* b) {
            question = b->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
            b->findChild<QPushButton*>(QStringLiteral("msgbox_yes"))->click();
        });
        auto add = whenModal<txdvb_desc0A_elem_dlg>([](txdvb_desc0A_elem_dlg* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Добавление нового элемента"));
            dlg->code_edit()->setText(QStringLiteral("Eng"));
            dlg->audio_type()->set_value(4);
            dlg->accept();
        });
        e.add_button()->click();
        QVERIFY(*add);
        QVERIFY2(question.startsWith(QStringLiteral("Код содержит символы в верхнем регистре")), qPrintable(question));
        QString error, warning;
        std::unique_ptr<txdvb_desc> d(e.encode(&error, &warning));
        QVERIFY2(d, qPrintable(error));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("456e6704"));
        txdesc0A_audiotype_edit types(0);
        QCOMPARE(types.combo()->count(), 5);
        QCOMPARE(types.combo()->itemText(4).contains(QStringLiteral("Зарезервировано (reserved)")), true);
    }

    void language_read_only()
    {
        txdvb_desc0A_editor_widget e(0, txdvb_ctx_pmt_es, 1);
        QVERIFY(!e.add_button()->isEnabled());
        QVERIFY(!e.edit_button()->isEnabled());
        auto d = make(0x0A, QByteArray::fromHex("656e6700"));
        QVERIFY(e.load(d.get(), false));
        bool opened = false;
        auto none = whenModal<txdvb_desc0A_elem_dlg>([&](txdvb_desc0A_elem_dlg* dlg) { opened = true; dlg->reject(); }, 300);
        emit e.table()->itemDoubleClicked(e.table()->item(0, 0));
        QTest::qWait(400);
        QVERIFY(!opened);
    }

    void country_editor()
    {
        txdvb_desc49_editor e(1, txdvb_ctx_sdt, 1);
        QCOMPARE(e.caption()->text(), QStringLiteral("Страны, где приём сервиса разрешён"));
        QString error, warning;
        std::unique_ptr<txdvb_desc> fresh(txdvb_desc_create(0x49));
        e.decode(fresh.get());
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Дескриптор должен содержать хотя бы один элемент."));

        auto denied = make(0x49, QByteArray::fromHex("7F525553"));
        QVERIFY(e.load(denied.get(), false));
        QCOMPARE(e.availability(), txdvb_desc49_editor::denied);
        QCOMPARE(e.caption()->text(), QStringLiteral("Страны, где приём сервиса запрещён"));
        QCOMPARE(e.table()->rowCount(), 1);
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        QCOMPARE(back->payload_bytes().toHex(), QByteArray("7f525553"));

        // clear leaves no rows that would encode invented codes
        e.clear();
        QCOMPARE(e.table()->rowCount(), 0);
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Дескриптор должен содержать хотя бы один элемент."));

        e.availability_box()->setCurrentIndex(-1);
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Выберите доступность сервиса для списка стран."));
    }

    void country_dialog()
    {
        txdvb_desc49_editor e(1, txdvb_ctx_sdt, 1);
        auto add = whenModal<txdesc49_element_editor>([](txdesc49_element_editor* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Добавление страны"));
            QCOMPARE(dlg->code_edit()->text(), QStringLiteral("RUS"));
            dlg->code_edit()->setText(QStringLiteral("UKR"));
            dlg->accept();
        });
        e.add_button()->click();
        QVERIFY(*add);
        QCOMPARE(e.table()->rowCount(), 1);
        QCOMPARE(iso3166_code_to_qstring(e.table()->row_code(0)), QStringLiteral("UKR"));

        QString box;
        auto refused = whenModal<MsgBox>([&](MsgBox* b) {
            box = b->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
            b->findChild<QPushButton*>()->click();
        });
        auto edit = whenModal<txdesc49_element_editor>([](txdesc49_element_editor* dlg) {
            dlg->code_edit()->setText(QStringLiteral("U1"));
            dlg->accept();
            QVERIFY(dlg->isVisible());
            dlg->reject();
        });
        e.table()->selectRow(0);
        QVERIFY(e.edit_button()->isEnabled());
        e.edit_button()->click();
        QVERIFY(*edit);
        QVERIFY(box.startsWith(QStringLiteral("Введите 3 латинских символа")));

        e.table()->selectRow(0);
        e.delete_button()->click();
        QCOMPARE(e.table()->rowCount(), 0);
    }

    void time_offset_load_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("rows");
        QTest::newRow("new") << QByteArray() << 0;
        QTest::newRow("14 bytes") << QByteArray(14, 'a') << 0;
        QTest::newRow("one") << kEntry58 << 1;
        QTest::newRow("19") << kEntry58.repeated(19) << 19;
    }

    void time_offset_load()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, rows);
        txdvb_desc58_editor e(1, txdvb_ctx_tot, 1);
        // rows from an earlier descriptor never survive
        auto before = make(0x58, kEntry58.repeated(3));
        e.decode(before.get());
        auto d = make(0x58, payload);
        e.decode(d.get());
        QCOMPARE(e.table()->rowCount(), rows);
        const txdvb_tree_context tree;
        const QList<txdvb_item*> items = txdvb_desc_detail_items(d.get(), tree);
        QCOMPARE(items.size(), rows);
        qDeleteAll(items);
        QString error, warning;
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        if (rows == 0) {
            QVERIFY(!back);
            QCOMPARE(error, QStringLiteral("Дескриптор должен содержать хотя бы один элемент."));
        } else {
            QVERIFY2(back, qPrintable(error));
            QCOMPARE(int(back->length()), rows * 13);
        }
    }

    void time_offset_rows()
    {
        txdvb_desc58_editor e(1, txdvb_ctx_tot, 1);
        // lower-case letters and a clear reserved bit read back as RUS and 0x07
        auto d = make(0x58, QByteArray::fromHex("72757305") + kEntry58.mid(4));
        QVERIFY(e.load(d.get(), false));
        QCOMPARE(e.table()->item(0, 0)->text(), QStringLiteral("RUS"));
        QCOMPARE(e.table()->item(0, 1)->text(), QStringLiteral("1"));
        QCOMPARE(e.table()->item(0, 2)->text(), QStringLiteral("GMT -03:00"));
        QCOMPARE(e.table()->item(0, 3)->text(), QStringLiteral("29.03.2026 01:00:00"));
        QString error, warning;
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        QCOMPARE(back->payload_bytes().toHex(), (QByteArray::fromHex("52555307") + kEntry58.mid(4)).toHex());

        // a minutes byte of 0x60 is no time: the cell is empty, the entry stays
        QByteArray bad = kEntry58;
        bad[9] = char(0x60);
        auto odd = make(0x58, bad);
        QVERIFY(e.load(odd.get(), false));
        QCOMPARE(e.table()->item(0, 3)->text(), QString());

        // twenty rows are refused with the limit
        auto full = make(0x58, kEntry58.repeated(19));
        QVERIFY(e.load(full.get(), false));
        e.table()->insertRow(19);
        e.table()->init_row(19);
        e.table()->set_row(19, txdesc58_element());
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Количество элементов дескриптора не должно превышать 19."));

        e.clear();
        QCOMPARE(e.table()->rowCount(), 0);
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Дескриптор должен содержать хотя бы один элемент."));
    }

    void time_offset_region_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("region");
        QTest::newRow("64") << QStringLiteral("64") << -1;
        QTest::newRow("-1") << QStringLiteral("-1") << -1;
        QTest::newRow("abc") << QStringLiteral("abc") << -1;
        QTest::newRow("blanks") << QStringLiteral(" 5 ") << 5;
    }

    void time_offset_region()
    {
        QFETCH(QString, text);
        QFETCH(int, region);
        txdesc58_element_widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.show_element(txdesc58_element());
        w.region_edit()->setText(text);
        txdesc58_element e;
        QString error;
        const bool ok = w.read_element(&e, &error);
        QCOMPARE(ok, region >= 0);
        if (ok) {
            QCOMPARE(int(e.region), region);
        } else {
            QCOMPARE(error, QStringLiteral("Введите число в диапазоне от 0 до 63"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.region_edit()));
        }
    }

    void time_offset_dialogs()
    {
        txdvb_desc58_editor e(1, txdvb_ctx_tot, 1);
        QDateTime proposed;
        auto add = whenModal<txdesc58_element_editor>([&](txdesc58_element_editor* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Добавление элемента в дескриптор"));
            txdesc58_element_widget* w = dlg->element_widget();
            QCOMPARE(w->country_edit()->text(), QStringLiteral("RUS"));
            QCOMPARE(w->region_edit()->text(), QStringLiteral("0"));
            QCOMPARE(w->polarity_box()->value(), false);
            QCOMPARE(w->offset_edit()->text(), QStringLiteral("00:00"));
            QCOMPARE(w->next_offset_edit()->text(), QStringLiteral("00:00"));
            proposed = w->time_edit()->dateTime();
            dlg->accept();
        });
        e.add_button()->click();
        QVERIFY(*add);
        QVERIFY(qAbs(proposed.secsTo(QDateTime::currentDateTimeUtc())) < 120);
        QCOMPARE(e.table()->rowCount(), 1);

        // a refused field keeps the dialog open with the message
        QString box;
        auto refused = whenModal<MsgBox>([&](MsgBox* b) {
            box = b->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
            b->findChild<QPushButton*>()->click();
        });
        bool stayed = false;
        auto edit = whenModal<txdesc58_element_editor>([&](txdesc58_element_editor* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Редактирование элемента дескриптора"));
            dlg->element_widget()->region_edit()->setText(QStringLiteral("64"));
            dlg->accept();
            stayed = dlg->isVisible();
            dlg->element_widget()->region_edit()->setText(QStringLiteral("0"));
            dlg->accept();
        });
        e.table()->selectRow(0);
        QVERIFY(e.edit_button()->isEnabled());
        const QString before = e.table()->item(0, 3)->text();
        e.edit_button()->click();
        QVERIFY(*edit);
        QVERIFY(stayed);
        QCOMPARE(box, QStringLiteral("Введите число в диапазоне от 0 до 63"));
        QCOMPARE(e.table()->item(0, 3)->text(), before);

        e.table()->selectRow(0);
        e.delete_button()->click();
        QCOMPARE(e.table()->rowCount(), 0);
    }

    void time_offset_read_only()
    {
        txdvb_desc58_editor e(0, txdvb_ctx_tot, 1);
        QVERIFY(!e.add_button()->isEnabled());
        QVERIFY(!e.edit_button()->isEnabled());
        QVERIFY(!e.delete_button()->isEnabled());
        auto d = make(0x58, kEntry58);
        QVERIFY(e.load(d.get(), false));
        check_screen(&e, QStringLiteral("desc58_editor"));
    }

    void service_names_load_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("rows");
        const QByteArray one = QByteArray::fromHex("656e6700") + char(3) + QByteArray("One");
        QTest::newRow("one, no provider") << one << 1;
        QTest::newRow("1 extra byte") << one + QByteArray(1, 'x') << 0;
        QTest::newRow("4 extra bytes") << one + QByteArray(4, 'x') << 0;
        QTest::newRow("5 bytes, no element") << one + QByteArray::fromHex("656e670901") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }

    void service_names_load()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, rows);
        txdvb_desc5D_editor e(1, txdvb_ctx_sdt, 1);
        auto before = make(0x5D, QByteArray::fromHex("656e6700") + char(1) + 'A');
        e.decode(before.get());
        auto d = make(0x5D, payload);
        e.decode(d.get());
        QCOMPARE(e.table()->rowCount(), rows);
        const txdvb_tree_context tree;
        const QList<txdvb_item*> items = txdvb_desc_detail_items(d.get(), tree);
        QCOMPARE(items.size(), rows);
        if (rows)
            QCOMPARE(items.first()->childCount(), 2);
        qDeleteAll(items);
        QString error, warning;
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        QCOMPARE(bool(back), rows > 0);
        if (!rows)
            QCOMPARE(error, QStringLiteral("Дескриптор должен содержать хотя бы один элемент."));
    }

    void service_names_rows()
    {
        txdvb_desc5D_editor e(1, txdvb_ctx_sdt, 1);
        // upper case in the stream shows and goes back in lower case
        auto d = make(0x5D, QByteArray::fromHex("454E4702") + "TV" + char(3) + "Uno");
        QVERIFY(e.load(d.get(), false));
        QCOMPARE(e.table()->item(0, 0)->text(), QStringLiteral("eng"));
        QCOMPARE(e.table()->item(0, 1)->text(), QStringLiteral("Uno"));
        QCOMPARE(e.table()->item(0, 2)->text(), QStringLiteral("TV"));
        QString error, warning;
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        QCOMPARE(back->payload_bytes(), QByteArray::fromHex("656e6702") + "TV" + char(3) + "Uno");

        // two elements of 128 bytes pass 255 together
        txdesc5D_element big;
        big.service_name = QByteArray(123, 'a');
        e.clear();
        e.table()->append_row(0, big);
        e.table()->append_row(1, big);
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Суммарная длина элементов дескриптора не может превышать 255 байт.\n"
                                       "Попробуйте удалить один из элементов."));
        e.clear();
        QCOMPARE(e.table()->rowCount(), 0);
    }

    void service_names_dialog()
    {
        txdvb_desc5D_editor e(1, txdvb_ctx_sdt, 1);
        QString box;
        auto refused = whenModal<MsgBox>([&](MsgBox* b) {
            box = b->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
            b->findChild<QPushButton*>()->click();
        });
        bool stayed = false;
        auto add = whenModal<txdesc5D_element_editor>([&](txdesc5D_element_editor* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Добавление элемента в дескриптор"));
            txdesc5D_element_widget* w = dlg->element_widget();
            QCOMPARE(w->code_edit()->text(), QStringLiteral("rus"));
            // 251 bytes of names are refused with 250
            w->service_edit()->setText(QString(200, QLatin1Char('s')));
            w->provider_edit()->setText(QString(51, QLatin1Char('p')));
            dlg->accept();
            stayed = dlg->isVisible();
            w->service_edit()->setText(QStringLiteral("<b>x</b>&"));
            w->provider_edit()->setText(QString());
            QString second;
            auto again = whenModal<MsgBox>([&](MsgBox* b) {
                second = b->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
                b->findChild<QPushButton*>()->click();
            });
            dlg->accept();
            QVERIFY2(second.isEmpty(), qPrintable(second));
        });
        e.add_button()->click();
        QVERIFY(*add);
        QVERIFY(stayed);
        QCOMPARE(box, QStringLiteral("Суммарная длина названия программы и провайдера\n"
                                     "не может превышать 250 байт в dvb-кодировке"));
        QCOMPARE(e.table()->rowCount(), 1);
        QCOMPARE(e.table()->item(0, 1)->text(), QStringLiteral("<b>x</b>&"));

        // OK without a change leaves the row
        auto same = whenModal<txdesc5D_element_editor>([](txdesc5D_element_editor* dlg) { dlg->accept(); });
        e.table()->selectRow(0);
        e.edit_button()->click();
        QVERIFY(*same);
        e.table()->selectRow(0);
        e.delete_button()->click();
        QString error, warning;
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Дескриптор должен содержать хотя бы один элемент."));
    }

    void service_names_read_only()
    {
        txdvb_desc5D_editor e(0, txdvb_ctx_sdt, 1);
        QVERIFY(!e.add_button()->isEnabled());
        QVERIFY(!e.edit_button()->isEnabled());
        auto d = make(0x5D, QByteArray::fromHex("72757304") + "Prov" + char(4) + "Name");
        QVERIFY(e.load(d.get(), false));
        check_screen(&e, QStringLiteral("desc5D_editor"));
    }

    void lcn_encode_data()
    {
        QTest::addColumn<int>("lcn");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("visible 1023") << 1023 << true << QByteArray("0102ffff");
        QTest::newRow("hidden 0") << 0 << false << QByteArray("01027c00");
    }

    void lcn_encode()
    {
        QFETCH(int, lcn);
        QFETCH(bool, visible);
        QFETCH(QByteArray, bytes);
        txdvb_desc83_editor_widget e(1, txdvb_ctx_nit, 1, nullptr);
        e.lcn_model()->addEntry(0x0102, uint16_t(lcn), visible, true);
        QString error, warning;
        std::unique_ptr<txdvb_desc> d(e.encode(&error, &warning));
        QCOMPARE(d->payload_bytes().toHex(), bytes);

        // reserved zeros read back are written as ones; duplicates stay, in order
        auto zeros = make(0x83, QByteArray::fromHex("0001000500010006"));
        QVERIFY(e.load(zeros.get(), false));
        QCOMPARE(e.lcn_model()->rowCount(), 2);
        QVERIFY(e.delete_all_action()->isEnabled());
        std::unique_ptr<txdvb_desc> again(e.encode(&error, &warning));
        QCOMPARE(again->payload_bytes().toHex(), QByteArray("00017c0500017c06"));

        auto empty = make(0x83, QByteArray());
        QVERIFY(empty->is_valid());
        QVERIFY(e.load(empty.get(), false));
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Сформированный дескриптор не содержит данных."));
    }

    void lcn_limit()
    {
        txdvb_desc83_editor_widget e(1, txdvb_ctx_nit, 1, nullptr);
        for (int i = 0; i < 63; ++i)
            e.lcn_model()->addEntry(uint16_t(i + 1), 1, true, true);
        QString box;
        auto refused = whenModal<MsgBox>([&](MsgBox* b) {
            box = b->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
            b->findChild<QPushButton*>()->click();
        });
        e.create_action()->trigger();
        QVERIFY(*refused);
        QCOMPARE(box, QStringLiteral("Количество назначенных программ не может превышать 63"));
        QCOMPARE(e.lcn_model()->rowCount(), 63);
    }

    void lcn_multiplexer_tree()
    {
        QTreeWidget tree;
        auto* mux = new fake_mux_root;
        tree.addTopLevelItem(mux);
        auto* programmes = new fake_row(txmuxer_type_root_programms);
        mux->addChild(programmes);
        programmes->addChild(new fake_mux_programme(0, true));
        programmes->addChild(new fake_mux_programme(5, true));
        programmes->addChild(new fake_mux_programme(5, true));
        programmes->addChild(new fake_mux_programme(7, false));
        auto* nit = new fake_row(txmuxer_type_stream);
        mux->addChild(nit);

        txdvb_desc83_editor_widget e(1, txdvb_ctx_nit, 1, nit);
        QVERIFY(!e.chooser()->isEnabled());
        QCOMPARE(e.chooser()->count(), 0);
        QCOMPARE(e.pn_model()->rowCount(), 2);
        QVERIFY(e.add_action()->isEnabled());
        e.add_all_action()->trigger();
        QCOMPARE(e.lcn_model()->rowCount(), 2);
        QCOMPARE(e.lcn_model()->entries()[1].programme_number, 7);
        QVERIFY(!e.lcn_model()->entries()[1].visible);
        // already assigned programmes are not added again; "Создать" always adds
        e.add_all_action()->trigger();
        QCOMPARE(e.lcn_model()->rowCount(), 2);
        e.create_action()->trigger();
        e.create_action()->trigger();
        QCOMPARE(e.lcn_model()->rowCount(), 4);

        // names with the reference on; an unknown number in brackets
        const QModelIndex first = e.lcn_model()->index(0, 0);
        QCOMPARE(first.data().toString(), pn(5));
        e.show_existing()->setChecked(true);
        QCOMPARE(first.data().toString(), QStringLiteral("Pn %1 (%2)").arg(pn(5), pn(5)));
        QCOMPARE(e.lcn_model()->index(2, 0).data().toString(), QStringLiteral("(%1)").arg(pn(0)));
        check_screen(&e, QStringLiteral("desc83_editor"));

        e.table()->selectRow(3);
        e.delete_action()->trigger();
        QCOMPARE(e.lcn_model()->rowCount(), 3);
        e.delete_all_action()->trigger();
        QCOMPARE(e.lcn_model()->rowCount(), 0);
        QVERIFY(!e.delete_action()->isEnabled());
    }

    void lcn_streamer_tree()
    {
        QTreeWidget tree;
        auto* output = new fake_row(StreamerOutputType);
        tree.addTopLevelItem(output);
        auto* first = new fake_output_stream(QStringLiteral("Stream 1"));
        auto* second = new fake_output_stream(QStringLiteral("Stream 2"));
        output->addChild(first);
        output->addChild(second);
        second->programmes_root()->addChild(new fake_output_programme(9, QStringLiteral("Nine"), true));
        auto* nit = new fake_row(CatRootType);
        second->addChild(nit);

        txdvb_desc83_editor_widget e(1, txdvb_ctx_nit, 1, nit);
        QVERIFY(e.chooser()->isEnabled());
        QCOMPARE(e.chooser()->count(), 2);
        QCOMPARE(e.chooser()->itemText(0), QStringLiteral("Stream 1"));
        QCOMPARE(e.chooser()->currentIndex(), 1);
        QCOMPARE(e.pn_model()->rowCount(), 1);
        QCOMPARE(e.pn_model()->index(0).data().toString(), QStringLiteral("Nine (%1)").arg(pn(9)));
        QVERIFY(e.add_action()->isEnabled());
        e.chooser()->setCurrentIndex(0);
        QCOMPARE(e.pn_model()->rowCount(), 0);
        QVERIFY(!e.add_action()->isEnabled());
        e.chooser()->setCurrentIndex(1);
        QVERIFY(e.add_action()->isEnabled());
        e.programmes_view()->selectRow(0);
        e.add_action()->trigger();
        QCOMPARE(e.lcn_model()->rowCount(), 1);
        QCOMPARE(e.lcn_model()->entries()[0].programme_number, 9);
    }

    void lcn_no_programmes()
    {
        fake_row nit(1003);
        txdvb_desc83_editor_widget e(1, txdvb_ctx_nit, 1, &nit);
        QCOMPARE(e.pn_model()->rowCount(), 0);
        QCOMPARE(e.chooser()->count(), 0);
        QVERIFY(!e.add_button()->isVisibleTo(&e));
        e.show_existing()->setChecked(true);
        QVERIFY(e.add_button()->isVisibleTo(&e));
        e.add_all_action()->trigger();
        QCOMPARE(e.lcn_model()->rowCount(), 0);

        txdvb_desc83_editor_widget read_only(0, txdvb_ctx_nit, 1, nullptr);
        QVERIFY(!read_only.create_action()->isEnabled());
        QVERIFY(!read_only.delete_all_action()->isEnabled());
    }

    void read_only_editor()
    {
        txdvb_desc49_editor e(0, txdvb_ctx_sdt, 1);
        QVERIFY(!e.add_button()->isEnabled());
        QVERIFY(!e.availability_box()->isEnabled());
        auto d = make(0x49, QByteArray::fromHex("FF525553"));
        QVERIFY(e.load(d.get(), false));
        e.show();
        const QStringList cut = TestSupport::clippedTexts(&e);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }
};

QTEST_MAIN(TestDescLists)
#include "test_desc_lists.moc"
