// Making a descriptor from a tree page: the type chooser with its questions, and the service and
// network name editors in the descriptor dialog (offscreen, the boxes answered by the test).
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/dvb_type_lists.h"
#include "dvb/widgets/attrs/txdvbstring_edit.h"
#include "dvb/desc/tags/txdesc40.h"
#include "dvb/widgets/desc/tags/txdvb_desc09_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc40_editor_widget.h"
#include "dvb/widgets/desc/tags/txdvb_desc48_editor_widget.h"
#include "dvb/desc/txdesc48.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/desc/xdvb_desc_ui.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/msgbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/txhex_edit_widget.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"

using namespace xDvbDescUi;
using TestSupport::ModalWatch;
using TestSupport::whenModal;

namespace {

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
        m_watches.push_back(std::make_unique<ModalWatch>(whenModal<MsgBox>([this, yes](MsgBox* box) {
            texts << box->findChild<QLabel*>(QStringLiteral("msgbox_text"))->text();
            arm();
            QPushButton* b = box->findChild<QPushButton*>(yes ? QStringLiteral("msgbox_yes")
                                                               : QStringLiteral("msgbox_no"));
            if (!b)
                b = box->findChild<QPushButton*>();
            b->click();
        })));
    }
    QList<bool> m_answers;
    std::vector<std::unique_ptr<ModalWatch>> m_watches;
};

QByteArray encoded(const QString& text, int page)
{
    int used = 0, pos = 0;
    char32_t ch = 0;
    QByteArray out;
    dvb_text_encode(text, page, &used, &pos, &ch, &out);
    return out;
}

}  // namespace

class TestDescChooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dvb_ca_names_init();
        dvb_cp_create_all();
    }

    void not_in_context_declined()
    {
        bool asked = false;
        QString question;
        bool stayed_open = false;
        BoxAnswers no({false});
        auto chooser = whenModal<txdvb_desc_select_type_dlg>([&](txdvb_desc_select_type_dlg* dlg) {
            QVERIFY(dlg->type_list()->select_row(0x48));
            dlg->accept();
            asked = !no.texts.isEmpty();
            stayed_open = dlg->isVisible() && !dlg->take_result();
            dlg->reject();
        });
        std::unique_ptr<txdvb_desc> d(select_new_descriptor(1, -1, txdvb_ctx_nit, nullptr));
        QVERIFY(*chooser);
        QVERIFY(!d);
        QVERIFY(asked);
        QVERIFY(stayed_open);
        QCOMPARE(no.texts.first(), QStringLiteral("Выбранный тип дескриптора (0x48) согласно "
                                                  "стандарту\nне может находиться в NIT.\nВсё "
                                                  "равно продолжить?"));
    }

    void forbidden_tag_asks()
    {
        BoxAnswers no({false});
        auto chooser = whenModal<txdvb_desc_select_type_dlg>([&](txdvb_desc_select_type_dlg* dlg) {
            dlg->type_list()->select_row(0xFF);
            dlg->accept();
            dlg->reject();
        });
        std::unique_ptr<txdvb_desc> d(select_new_descriptor(1, -1, txdvb_ctx_sdt, nullptr));
        QVERIFY(!d);
        QCOMPARE(no.texts, QStringList({QStringLiteral("Выбранный тип дескриптора (0xFF) запрещён "
                                                       "стандартом.\nВсё равно продолжить?")}));
    }

    // No information on 0x0B: no question, the hexadecimal editor alone, the bytes as typed.
    void unknown_tag_silently_as_hex()
    {
        BoxAnswers none({});
        auto edit = whenModal<txdvb_desc_edit_dlg>([](txdvb_desc_edit_dlg* dlg) {
            QVERIFY(!dlg->tabs());
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Создание нового дескриптора"));
            dlg->hex_editor()->set_data(QByteArray::fromHex("0102ff"));
            dlg->accept();
        });
        auto chooser = whenModal<txdvb_desc_select_type_dlg>([](txdvb_desc_select_type_dlg* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Выбор типа дескриптора"));
            QVERIFY(dlg->findChild<QLabel*>(QStringLiteral("desc_type_legend"))->text().contains(
                QStringLiteral("PMT")));
            dlg->type_list()->select_row(0x0B);
            dlg->accept();
        });
        std::unique_ptr<txdvb_desc> d(select_new_descriptor(2, 1, txdvb_ctx_pmt_es, nullptr));
        QVERIFY(d);
        QVERIFY(none.texts.isEmpty());
        QCOMPARE(d->tag(), uint8_t(0x0B));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("0102ff"));
        QCOMPARE(d->context(), int(txdvb_ctx_pmt_es));
        QCOMPARE(d->output_flag(), 1);
        QCOMPARE(d->pid_ref().input_index, 1);
        QMutexLocker lock(xdvb_io_params_lock());
        QCOMPARE(xdvb_io_params_bound()->last_desc_type, 0x0B);
    }

    // One input and no index: the new CA descriptor belongs to input 0, which its editor shows.
    void single_input_gives_index_zero()
    {
        int shown_input = -5;
        auto edit = whenModal<txdvb_desc_edit_dlg>([&](txdvb_desc_edit_dlg* dlg) {
            auto* e = static_cast<txdvb_desc09_editor_widget*>(dlg->editor());
            shown_input = e->input_box()->value();
            dlg->reject();
        });
        auto chooser = whenModal<txdvb_desc_select_type_dlg>([](txdvb_desc_select_type_dlg* dlg) {
            dlg->type_list()->select_row(0x09);
            dlg->accept();
            dlg->reject();
        });
        std::unique_ptr<txdvb_desc> d(select_new_descriptor(1, -1, txdvb_ctx_pmt_es, nullptr));
        QVERIFY(!d);
        QCOMPARE(shown_input, 0);
    }

    void add_descriptor_item_holds_a_copy()
    {
        auto edit = whenModal<txdvb_desc_edit_dlg>([](txdvb_desc_edit_dlg* dlg) {
            auto* e = static_cast<txdvb_desc40_editor_widget*>(dlg->editor());
            e->name_edit()->setText(QStringLiteral("Север"));
            dlg->accept();
        });
        auto chooser = whenModal<txdvb_desc_select_type_dlg>([](txdvb_desc_select_type_dlg* dlg) {
            dlg->type_list()->select_row(0x40);
            dlg->accept();
        });
        txdvb_tree_context ctx;
        ctx.input_count = 2;
        ctx.output_side = 1;
        std::unique_ptr<txdvb_item_xdesc> item(add_descriptor_item(ctx, -1, txdvb_ctx_nit, nullptr));
        QVERIFY(item);
        QCOMPARE(item->descriptor()->context(), int(txdvb_ctx_nit));
        QCOMPARE(txdesc40_name_text(item->descriptor()), QStringLiteral("Север"));
        QCOMPARE(item->childCount(), 1);
        QVERIFY(item->child(0)->text(0).contains(QStringLiteral("Север")));
    }

    void service_editor()
    {
        txdvb_desc48_editor_widget e(1, txdvb_ctx_sdt, 1);
        e.clear();
        QString error, warning;
        QVERIFY(!e.encode(&error, &warning));
        QVERIFY(error.startsWith(QStringLiteral("Выберите")));

        const QByteArray name = encoded(QStringLiteral("Первый"), 5);
        const QByteArray provider = encoded(QStringLiteral("Провайдер"), dvb_cp_id_utf8);
        std::unique_ptr<txdesc48> d(txdesc48_build(0x01, name, provider, nullptr));
        QVERIFY(e.load(d.get(), false));
        std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
        QVERIFY(back);
        QCOMPARE(back->payload_bytes().toHex(), d->payload_bytes().toHex());
        QVERIFY(warning.isEmpty());

        e.service_name()->setText(QStringLiteral("   "));
        std::unique_ptr<txdvb_desc> blank(e.encode(&error, &warning));
        QVERIFY(blank);
        QCOMPARE(warning, QStringLiteral("Не задано имя программы"));

        // too long together
        e.service_name()->setText(QString(127, QLatin1Char('S')));
        e.provider_name()->setText(QString(126, QLatin1Char('P')));
        QVERIFY(!e.encode(&error, &warning));
        QVERIFY(error.startsWith(QStringLiteral("Суммарная длина")));

        // an invalid payload clears the fields
        std::unique_ptr<txdvb_desc> bad(txdvb_desc_create(0x48));
        bad->set_payload(QByteArray::fromHex("010100"), true);
        QVERIFY(!e.load(bad.get(), true));
        QVERIFY(e.service_name()->text().isEmpty());
    }

    // A blank name: the warning, then the question; No keeps the dialog open.
    void blank_service_name_asks()
    {
        std::unique_ptr<txdvb_desc> d(txdvb_desc_create(0x48));
        txdvb_desc_edit_dlg dlg(2, 1, txdvb_ctx_sdt, 1, d.get(), nullptr);
        dlg.show();
        auto* e = static_cast<txdvb_desc48_editor_widget*>(dlg.editor());
        e->service_type()->set_service_type(1);
        BoxAnswers no({false});
        dlg.accept();
        QCOMPARE(no.texts, QStringList({QStringLiteral("Не задано имя программы\nВсё равно продолжить?")}));
        QVERIFY(dlg.result() != QDialog::Accepted);
        BoxAnswers yes({true});
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(d->payload_bytes().toHex(), QByteArray("010000"));
    }

    void network_name_editor_limits()
    {
        txdvb_desc40_editor_widget e(1, txdvb_ctx_nit, 1);
        QString error, warning;
        std::unique_ptr<txdvb_desc> empty(e.encode(&error, &warning));
        QVERIFY(empty);
        QCOMPARE(int(empty->length()), 0);
        // ISO/IEC 6937 takes Latin letters as one byte each, without selector
        e.name_edit()->set_code_page(0);
        e.name_edit()->setText(QString(255, QLatin1Char('N')));
        std::unique_ptr<txdvb_desc> full(e.encode(&error, &warning));
        QVERIFY2(full, qPrintable(error));
        QCOMPARE(int(full->length()), 255);
        e.name_edit()->setText(QString(256, QLatin1Char('N')));
        QVERIFY(!e.encode(&error, &warning));
        QCOMPARE(error, QStringLiteral("Длина названия сети в DVB-кодировке не должна превышать 255 байт."));
    }

    void network_name_round_trip_keeps_page()
    {
        txdvb_desc40_editor_widget e(1, txdvb_ctx_nit, 1);
        const QByteArray cases[] = {QByteArray("\x01", 1) + QByteArray::fromHex("bfd5e0d2d0ef"),
                                    QByteArray::fromHex("100001") + QByteArray::fromHex("c4d6dc")};
        for (const QByteArray& payload : cases) {
            std::unique_ptr<txdvb_desc> d(txdvb_desc_create(0x40));
            d->set_payload(payload);
            QVERIFY(e.load(d.get(), false));
            QString error, warning;
            std::unique_ptr<txdvb_desc> back(e.encode(&error, &warning));
            QVERIFY2(back, qPrintable(error));
            QCOMPARE(back->payload_bytes().toHex(), payload.toHex());
            const uint16_t page = e.name_edit()->code_page();
            e.clear();
            QCOMPARE(e.name_edit()->code_page(), page);
        }
    }

    void screenshot_service_dialog()
    {
        std::unique_ptr<txdesc48> d(txdesc48_build(0x01, encoded(QStringLiteral("Первый канал"), 5),
                                                   encoded(QStringLiteral("Провайдер"), 5), nullptr));
        d->set_context(txdvb_ctx_sdt);
        txdvb_desc_edit_dlg dlg(1, 1, txdvb_ctx_sdt, 1, d.get(), nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QStringList cut = TestSupport::clippedTexts(&dlg);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        auto* e = static_cast<txdvb_desc48_editor_widget*>(dlg.editor());
        QCOMPARE(e->service_name()->text(), QStringLiteral("Первый канал"));
        QVERIFY(e->service_name()->isVisible());
        const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
        QDir().mkpath(dir);
        QVERIFY(dlg.grab().save(dir + QStringLiteral("/desc_service_dialog.png")));
    }
};

QTEST_MAIN(TestDescChooser)
#include "test_desc_chooser.moc"
