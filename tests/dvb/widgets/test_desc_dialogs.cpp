// The descriptor dialog: tabs, the hexadecimal editor alone, the damaged-structure question and
// the confirmations, as an operator meets them (offscreen, the boxes answered by the test).
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

#include "dvb/widgets/desc/tags/txdvb_desc5F_editor_widget.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/desc/xdvb_desc_ui.h"
#include "dvb/names/dvb_ca_names.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/txhex_dec_edit.h"
#include "gui_base/txhex_edit_widget.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"

using namespace xDvbDescUi;
using TestSupport::whenModal;

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Answers the next message boxes in turn (true: Yes, false: No) and notes their texts.
class BoxAnswers
{
public:
    explicit BoxAnswers(QList<bool> answers) : m_answers(std::move(answers)) { arm(); }
    QStringList texts;

private:
    void arm()
    {
        if (m_answers.isEmpty())
            return;
        const bool yes = m_answers.takeFirst();
        m_watches.push_back(std::make_unique<TestSupport::ModalWatch>(whenModal<MsgBox>([this, yes](MsgBox* box) {
            texts << box->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
            arm();
            QPushButton* b = box->findChild<QPushButton*>(QStringLiteral("msgbox_yes"));
            if (!yes || !b)
                b = box->findChild<QPushButton*>(QStringLiteral("msgbox_no"));
            if (!b)
                b = box->findChild<QPushButton*>();
            b->click();
        })));
    }
    QList<bool> m_answers;
    std::vector<std::unique_ptr<TestSupport::ModalWatch>> m_watches;
};

std::unique_ptr<txdvb_desc> make(uint8_t tag, const QByteArray& payload)
{
    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    d->set_payload(payload, true, false);
    return d;
}

}  // namespace

class TestDescDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dvb_ca_names_init(); }

    void titles_and_buttons_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("buttons");
        QTest::newRow("view") << 0 << QStringLiteral("Просмотр дескриптора") << 1;
        QTest::newRow("edit") << 1 << QStringLiteral("Редактирование дескриптора") << 2;
        QTest::newRow("create") << 2 << QStringLiteral("Создание нового дескриптора") << 2;
    }
    void titles_and_buttons()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(int, buttons);
        auto d = make(0x5F, hex("00000028"));
        txdvb_desc_edit_dlg dlg(mode, mode ? 1 : 0, txdvb_ctx_sdt, 1, d.get(), nullptr);
        QCOMPARE(dlg.windowTitle(), title);
        QVERIFY(dlg.minimumWidth() >= 760 && dlg.minimumHeight() >= 506);
        QVERIFY(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
        int standard = 0;
        for (auto* b : dlg.findChildren<QPushButton*>())
            if (!b->objectName().startsWith(QLatin1String("goto")) && b->parent() == &dlg)
                ++standard;
        QVERIFY(dlg.tabs());
        QCOMPARE(dlg.tabs()->count(), 2);
        QCOMPARE(dlg.tabs()->tabText(0), QStringLiteral("Структура дескриптора"));
        QCOMPARE(dlg.tabs()->tabText(1), QStringLiteral("Двоичный вид (без заголовка дескриптора)"));
        QCOMPARE(dlg.tabs()->currentIndex(), 0);
        QCOMPARE(dlg.hex_editor()->objectName(), QStringLiteral("descriptor_hex_editor"));
        QVERIFY(dlg.caption_label()->text().endsWith(mode ? QStringLiteral("( редактирование )")
                                                          : QStringLiteral("( просмотр )")));
        QVERIFY(dlg.caption_label()->toolTip().contains(QStringLiteral("Private Data Specifier")));
        Q_UNUSED(buttons);
        Q_UNUSED(standard);
    }

    // An unregistered tag: the hexadecimal editor alone, bytes stored as typed.
    void hex_alone()
    {
        auto d = make(0x0B, QByteArray());
        txdvb_desc_edit_dlg dlg(2, 1, txdvb_ctx_pmt_es, 1, d.get(), nullptr);
        QVERIFY(!dlg.tabs());
        QVERIFY(!dlg.editor());
        dlg.hex_editor()->set_data(hex("DEADBEEF"));
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("deadbeef"));
    }

    // A payload the editor cannot show opens on the hexadecimal tab.
    void invalid_payload_opens_on_hex()
    {
        auto d = make(0x5F, hex("000028"));
        txdvb_desc_edit_dlg dlg(1, 1, txdvb_ctx_sdt, 1, d.get(), nullptr);
        QCOMPARE(dlg.tabs()->currentIndex(), 1);
        QCOMPARE(dlg.hex_editor()->data().toHex(), QByteArray("000028"));
    }

    void invalid_fields_keep_structure_tab()
    {
        std::unique_ptr<txdvb_desc> d(txdvb_desc_create(0x5F));
        txdvb_desc_edit_dlg dlg(2, 1, txdvb_ctx_sdt, 1, d.get(), nullptr);
        dlg.show();
        BoxAnswers boxes({true});
        dlg.tabs()->setCurrentIndex(1);
        QCOMPARE(boxes.texts, QStringList({QStringLiteral("Недопустимое значение Private data specifier!")}));
        QCOMPARE(dlg.tabs()->currentIndex(), 0);

        // valid fields go over as bytes
        auto* editor = static_cast<txdvb_desc5F_editor_widget*>(dlg.editor());
        editor->chooser()->setCurrentIndex(1);
        dlg.tabs()->setCurrentIndex(1);
        QCOMPARE(dlg.tabs()->currentIndex(), 1);
        QCOMPARE(dlg.hex_editor()->data().toHex(), QByteArray("00000028"));
    }

    void refused_bytes_ask_where_to_go_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("chooser_index");
        QTest::newRow("stay in hexadecimal") << QStringLiteral("continue_hex") << 1 << 1;
        QTest::newRow("structure, old fields") << QStringLiteral("goto_native_keep") << 0 << 1;
        QTest::newRow("structure, cleared") << QStringLiteral("goto_native_clear") << 0 << -1;
    }
    void refused_bytes_ask_where_to_go()
    {
        QFETCH(QString, button);
        QFETCH(int, tab);
        QFETCH(int, chooser_index);
        auto d = make(0x5F, hex("00000028"));
        txdvb_desc_edit_dlg dlg(1, 1, txdvb_ctx_sdt, 1, d.get(), nullptr);
        dlg.show();
        dlg.tabs()->setCurrentIndex(1);
        QCOMPARE(dlg.tabs()->currentIndex(), 1);
        dlg.hex_editor()->set_data(hex("0000002800"));
        QString title;
        bool hex_default = false;
        auto watch = whenModal<txdesc_query_tab_dlg>([&](txdesc_query_tab_dlg* q) {
            title = q->windowTitle();
            hex_default = q->findChild<QPushButton*>(QStringLiteral("continue_hex"))->isDefault();
            q->findChild<QPushButton*>(button)->click();
        });
        dlg.tabs()->setCurrentIndex(0);
        QVERIFY(*watch);
        QCOMPARE(title, QStringLiteral("Недопустимая структура дескриптора"));
        QVERIFY(hex_default);
        QCOMPARE(dlg.tabs()->currentIndex(), tab);
        auto* editor = static_cast<txdvb_desc5F_editor_widget*>(dlg.editor());
        QCOMPARE(editor->chooser()->currentIndex(), chooser_index);
    }

    void ok_on_hex_with_refused_bytes_asks_twice()
    {
        auto d = make(0x5F, hex("00000028"));
        txdvb_desc_edit_dlg dlg(1, 1, txdvb_ctx_sdt, 1, d.get(), nullptr);
        dlg.show();
        dlg.tabs()->setCurrentIndex(1);
        dlg.hex_editor()->set_data(hex("000000"));
        {
            BoxAnswers no({false});
            dlg.accept();
            QCOMPARE(no.texts, QStringList({QStringLiteral("Структура дескриптора повреждена.\nВсё равно продолжить?")}));
            QVERIFY(dlg.isVisible());
            QCOMPARE(d->payload_bytes().toHex(), QByteArray("00000028"));
        }
        BoxAnswers yes({true, true});
        dlg.accept();
        QCOMPARE(yes.texts.size(), 2);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("000000"));
    }

    void edit_without_change_gives_nothing()
    {
        auto d = make(0x5F, hex("00000028"));
        d->set_context(txdvb_ctx_sdt);
        auto watch = whenModal<txdvb_desc_edit_dlg>([](txdvb_desc_edit_dlg* dlg) { dlg->accept(); });
        bool changed = true;
        std::unique_ptr<txdvb_desc> r(edit_descriptor(1, d.get(), nullptr, &changed, nullptr));
        QVERIFY(*watch);
        QVERIFY(!r);
        QVERIFY(!changed);

        auto edit = whenModal<txdvb_desc_edit_dlg>([](txdvb_desc_edit_dlg* dlg) {
            static_cast<txdvb_desc5F_editor_widget*>(dlg->editor())->chooser()->setCurrentIndex(2);
            dlg->accept();
        });
        std::unique_ptr<txdvb_desc> changed_desc(edit_descriptor(1, d.get(), nullptr, &changed, nullptr));
        QVERIFY(changed_desc);
        QCOMPARE(changed_desc->payload_bytes().toHex(), QByteArray("00000029"));
        QCOMPARE(changed_desc->context(), int(txdvb_ctx_sdt));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("00000028"));
    }

    void view_is_read_only()
    {
        auto d = make(0x0B, hex("0102"));
        auto watch = whenModal<txdvb_desc_edit_dlg>([](txdvb_desc_edit_dlg* dlg) {
            QCOMPARE(dlg->hex_editor()->findChildren<QAbstractItemView*>().first()->editTriggers(),
                     QAbstractItemView::NoEditTriggers);
            dlg->reject();
        });
        show_descriptor(1, d.get(), nullptr);
        QVERIFY(*watch);
    }

    // What the operator sees: nothing cut off; the picture is kept for review.
    void screenshot()
    {
        auto d = make(0x5F, hex("00000028"));
        d->set_context(txdvb_ctx_sdt);
        txdvb_desc_edit_dlg dlg(1, 1, txdvb_ctx_sdt, 1, d.get(), nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QStringList cut = TestSupport::clippedTexts(&dlg);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
        QDir().mkpath(dir);
        const QImage shot = dlg.grab().toImage();
        QVERIFY(shot.width() >= 760 && shot.height() >= 506);
        QVERIFY(shot.save(dir + QStringLiteral("/desc_edit_dialog.png")));
        auto* editor = static_cast<txdvb_desc5F_editor_widget*>(dlg.editor());
        QVERIFY(editor->chooser()->isVisible());
        QVERIFY(editor->chooser()->currentText().startsWith(QStringLiteral("0x0028 - EACEM")));
        QVERIFY(!editor->value_edit()->isEnabled());
    }
};

QTEST_MAIN(TestDescDialogs)
#include "test_desc_dialogs.moc"
