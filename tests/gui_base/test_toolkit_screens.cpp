// Shows the hex data editor, its parameter dialog and the two-base number inputs in Russian and
// in English, checks that no text is cut off, and saves PNG files under
// <build>/screenshots/<platform>/ for a reviewer to look at. `under_xvfb` runs the same shots
// inside xvfb-run on the xcb platform.
#include <QtTest>

#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"
#include "gui_base/txhex_dec_edit.h"
#include "gui_base/txhex_edit_widget.h"
#include "gui_base/txhex_edit_widget_p.h"
#include "support/modal_driver.h"
#include "support/screen_checks.h"

#include <QAction>
#include <QDir>
#include <QFormLayout>
#include <QTranslator>

using TestSupport::clippedTexts;
using TestSupport::whenModal;

namespace {

class Fec : public txhex_dec_combobox
{
public:
    Fec() : txhex_dec_combobox(true, 2, 16) {}

protected:
    void fill_ranges(QList<tint64pair>& ranges) override
    {
        ranges << tint64pair(0) << tint64pair(1) << tint64pair(2) << tint64pair(3, 15);
    }
    QString range_name(const tint64pair& range) override
    {
        switch (range.first) {
        case 0: return QStringLiteral("auto");
        case 1: return QStringLiteral("1/2");
        case 2: return QStringLiteral("2/3");
        default: return QStringLiteral("reserved");
        }
    }
};

// A form of the kind a descriptor editor shows: two DVB numbers, a code with its meaning and a
// display-format choice.
class InputsForm : public twidget
{
public:
    InputsForm()
    {
        setWindowTitle(QStringLiteral("Ввод чисел"));
        auto* form = new QFormLayout(this);
        pid = new txhex_dec_edit(QString(), 16, 32, 8190, 0x1FFE, 4, QStringLiteral("pid"), true, this);
        pn = new txhex_dec_edit(QString(), 10, 1, 0xFFFF, 1234, 4, QStringLiteral("pn"), true, this);
        fec.set_range(0, 15);
        form->addRow(new tlabel(QStringLiteral("PID:")), pid);
        form->addRow(new tlabel(QStringLiteral("program_number:")), pn);
        auto* row = new QHBoxLayout();
        row->addWidget(fec.combo());
        row->addWidget(fec.edit());
        form->addRow(new tlabel(QStringLiteral("FEC_inner:")), row);
        fec.set_value(2);
        format = new txdig_format_box(false, 16, 0, this);
        form->addRow(new tlabel(QStringLiteral("Формат PID:")), format);
    }
    txhex_dec_edit* pid;
    txhex_dec_edit* pn;
    Fec fec;
    txdig_format_box* format;
};

QString outDir()
{
    const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
    QDir().mkpath(dir);
    return dir;
}

void settle(QWidget* w)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(50);
}

// Saves the window and fails on any text it cuts off.
void shoot(QWidget* w, const QString& name)
{
    settle(w);
    const QString path = outDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(w->grab().save(path), qPrintable(path));
    const QStringList cut = clippedTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
}

QByteArray sample_bytes()
{
    QByteArray out;
    for (int i = 0; i < 40; ++i)
        out += char(i * 7 + 0x40);
    return out;
}

}  // namespace

class TestToolkitScreens : public QObject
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
        TestSupport::ScreenLanguage translator(language);
        QVERIFY(translator.installed());

        {
            txhex_edit_widget editor(sample_bytes());
            editor.setWindowTitle(QStringLiteral("private_data_bytes"));
            editor.resize(560, 200);
            editor.show();
            shoot(&editor, QStringLiteral("hex_editor_") + language);
            auto* dw = editor.data_widget();
            // The widest cell texts: eight bits, then the largest header number in decimal.
            dw->hex_model()->reset(&dw->bytes(), 2, 10, 8);
            editor.resize(760, 200);
            shoot(&editor, QStringLiteral("hex_editor_bits_") + language);

            bool shown = false;
            auto watch = whenModal<txhex_edit_params_dlg>([&](txhex_edit_params_dlg* dlg) {
                shoot(dlg, QStringLiteral("hex_editor_params_") + language);
                shown = true;
                dlg->reject();
            });
            editor.findChild<QAction*>("hex_settings_action")->trigger();
            QVERIFY(*watch && shown);
        }
        {
            InputsForm form;
            form.show();
            shoot(&form, QStringLiteral("hex_dec_inputs_") + language);
            QCOMPARE(form.pid->text(), QStringLiteral("0x1FFE"));
            QCOMPARE(form.fec.combo()->currentText(), QStringLiteral("2/3    (0x02)"));
            // The widest value a PID edit is asked to show, in decimal after a switch.
            form.pid->button()->click();
            form.fec.edit()->button()->click();
            shoot(&form, QStringLiteral("hex_dec_inputs_switched_") + language);
            QCOMPARE(form.pid->text(), QStringLiteral("8190"));
        }
    }

    void under_xvfb()
    {
        const TestSupport::XvfbRun run = TestSupport::rerunUnderXvfb();
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QVERIFY2(run.ok, run.output.constData());
        const QStringList missing = run.missing({"hex_editor_ru", "hex_editor_params_en",
                                                 "hex_dec_inputs_ru", "hex_dec_inputs_en"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestToolkitScreens)
#include "test_toolkit_screens.moc"
