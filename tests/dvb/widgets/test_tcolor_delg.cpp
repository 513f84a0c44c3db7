// The caption builders as exact HTML and as what Qt's rich-text engine reads from them, and the
// delegate that draws them: selection, bold and colour of a value, no wrapping or eliding, and a
// screenshot of a tree of captions saved under <build>/screenshots/<platform>/.
#include <QtTest>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

#include <memory>

#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/model/svc_pid_usage.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/ttreewidget.h"

namespace {

// The literals hold Cyrillic text and U+00A0, so the bytes are decoded explicitly as UTF-8 instead
// of by some other default.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Scope guard for the display formats: one number base is bound while the object lives and the
// binding is cleared when it dies. It binds the address of its own member, so it must not be
// copied, and two guards must not overlap: the end of either one would also unbind the other.
struct Formats
{
    xdvb_io_params params;
    explicit Formats(int base)
    {
        // The chained assignment gives all seven format fields the same base, 16 or 10 in these
        // tests. It runs before the bind, so the parameters are complete by the time a builder can
        // read them.
        params.pid_io_format = params.prg_num_io_format = params.service_type_io_format =
            params.stream_type_io_format = params.desc_type_io_format = params.ca_id_format =
                params.common_dvb_io_format = base;
        xdvb_io_params_bind(&params, nullptr);
    }
    ~Formats() { xdvb_io_params_bind(nullptr, nullptr); }
};

// Wraps raw descriptor bytes (tag, length, payload) for the caption builders. Callers pass the
// result of get() straight into a builder: the byte array and the returned pointer are both
// temporaries that live until the end of the full expression, which is long enough for the builder
// to return its string. Do not keep the raw pointer beyond that statement.
std::unique_ptr<txdvb_desc> common(const QByteArray& raw, int context = 0, int output_flag = 1,
                                   txdvb_pid_ref ref = {})
{
    return std::make_unique<txdvb_common_desc>(reinterpret_cast<const uint8_t*>(raw.constData()),
                                               int(raw.size()), context, output_flag, ref);
}

// Records every resource the document asks for: a caption must load none.
class ProbeDocument : public QTextDocument
{
public:
    // Addresses in the order they were requested; names_escaped_once() expects this to stay empty.
    QList<QUrl> asked;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        asked << name;
        // Passes the request on to the base class, so the document behaves as an ordinary one and
        // the probe only observes.
        return QTextDocument::loadResource(type, name);
    }
};

// Renders markup to the text a reader would see. toPlainText() also turns non-breaking spaces into
// ordinary blanks, which is why builders() converts its expected text the same way before
// comparing.
QString plain(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// HTML folds runs of blanks; non-breaking spaces stay.
QString collapse(QString text)
{
    // Applied to both sides of a comparison, so blanks that the engine folds do not matter: the
    // two blanks in "PMT  (summary" become one on either side.
    text.replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    // Trailing blanks have to go too: the CA captions end with a blank inside the font tag, which
    // the expected text repeats but the engine may drop.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The character format of the first fragment that holds the text.
bool fragment_format(const QString& html, const QString& text, QTextCharFormat* format)
{
    // The document is local, so the format is copied out by value. When nothing matches, the
    // result is false and *format is left untouched; callers must check the result before using
    // it.
    QTextDocument doc;
    doc.setHtml(html);
    // A fragment is a run of characters with one format. The text must therefore lie wholly inside
    // one run: a search string that spans a bold and a plain part is not found.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text)) {
                *format = it.fragment().charFormat();
                return true;
            }
    return false;
}

// A tag registered by this test, so bold titles can be told from plain ones.
class ca_test_desc : public txdvb_native_desc
{
public:
    // Must be the same tag that initTestCase() registers this class under.
    ca_test_desc() { set_tag(0x09); }
};

// Expected markup of a highlighted value, with bold outside and colour inside. arg() returns a new
// string, so the template is reused for hexadecimal and decimal values alike, such as 0x0100 and
// 256.
const QString navyHex = u("<b><font color=\"#000080\">%1</font></b>");

// Lets the test call the protected paint step directly.
class probe_delg : public tcolor_delg
{
public:
    using tcolor_delg::drawDisplay;
};

// Accepts a band around #000080: blue 128 lies within 91 to 169, and red and green must stay below
// 60. Black text fails on blue, and pale anti-aliased edges fail on red and green, so mostly the
// cores of the strokes count.
bool is_navy(QRgb p)
{
    return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) > 90 && qBlue(p) < 170;
}

// Counts matching pixels inside the area. The predicate is a plain function pointer, so a lambda
// passed here must not capture anything.
int count_pixels(const QImage& img, const QRect& area, bool (*pred)(QRgb))
{
    int n = 0;
    // Clipping keeps pixel() within the image. An area wholly outside gives an empty rectangle
    // whose bottom lies above its top, so the loops do not run and the count is 0.
    const QRect area_in = area.intersected(img.rect());
    // QRect::bottom() and right() are inclusive, hence the <= in both loops: a 100 by 20 cell
    // visits 2000 pixels.
    for (int y = area_in.top(); y <= area_in.bottom(); ++y)
        for (int x = area_in.left(); x <= area_in.right(); ++x)
            if (pred(img.pixel(x, y)))
                ++n;
    return n;
}

// Dark enough to be text on either background. qGray weighs the channels as (11r + 16g + 5b) / 32,
// so navy gives 20 and counts, while white gives 255 and the selection colour (255, 255, 160)
// gives 240, and neither counts.
bool is_ink(QRgb p)
{
    return qGray(p) < 200;
}

// Draws one caption through the delegate into a cell 20 pixels high at the top left of a larger
// white image. The spare room to the right and below shows what is painted outside the cell.
QImage paint_caption(const QString& html, bool selected, int cell_width, QSize size = {400, 40})
{
    QImage img(size, QImage::Format_RGB32);
    // A new QImage has undefined contents, and the tests compare against exact white, so it is
    // filled before painting.
    img.fill(Qt::white);
    QPainter painter(&img);
    QStyleOptionViewItem option;
    // The palette colours below are set for the Active group only, so the option has to be in the
    // active and enabled state for that group to apply.
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (selected)
        option.state |= QStyle::State_Selected;
    // Fixed selection colours keep the pixel counts independent of the platform theme. Black on
    // pale yellow also keeps the background out of is_ink().
    option.palette.setColor(QPalette::Active, QPalette::Highlight, QColor(255, 255, 160));
    option.palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
    probe_delg delg;
    delg.drawDisplay(&painter, option, QRect(0, 0, cell_width, 20), html);
    // Painting has to finish before the image leaves the function; a paint device must not be
    // handed on or destroyed while a painter is active on it.
    painter.end();
    return img;
}

}  // namespace

// Qt Test calls the private slots itself: initTestCase() first, then the tests, with each _data()
// slot filling the rows for the test of the same name before it runs.
class TestTcolorDelg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registers tag 0x09 under the name "CA", which the title rows expect to read as "CA
        // descriptor". If the registration fails, the QVERIFY stops the whole run, because later
        // rows rely on it.
        txdvb_desc_type type;
        // The cast gives the lambda the base pointer as its return type; without it the lambda
        // would return ca_test_desc*.
        type.create = [] { return static_cast<txdvb_desc*>(new ca_test_desc); };
        type.description = [] { return u("CA"); };
        QVERIFY(txdvb_desc_register(0x09, type));
        // Has to run before builders_data(), which looks up the name for 0x0B00 to build its
        // expected strings.
        dvb_ca_names_init();
    }

    // Captions are built here, as the rows are added, and builders() only compares the stored
    // strings. The display format that counts is thus the one bound at this point. An empty last
    // column means that only the markup is compared.
    void builders_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("text");  // what the rich-text engine reads

        const QString pidLabel = u("<font color=\"#209030\">PID</font>");
        QTest::newRow("font tag 0") << 16 << tcolor_delg::font_color_tag(0)
                                    << u("<font color=\"#000000\">") << QString();
        // Only the low 24 bits make the colour: 0x1ABCDEF loses its leading 1 and is written as
        // #abcdef, in lower case.
        QTest::newRow("font tag low 24 bits") << 16 << tcolor_delg::font_color_tag(0x1ABCDEF)
                                              << u("<font color=\"#abcdef\">") << QString();
        for (int base : {16, 10}) {
            // Lives for one pass of the loop, so the captions below are built in this base and the
            // binding is gone before the next pass makes its own guard.
            Formats formats(base);
            // The suffix keeps row names distinct, since the same rows are added once for each
            // base.
            const char* b = base == 16 ? " hex" : " dec";
            const QString pid256 = base == 16 ? u("0x0100") : u("256");
            const QString pid512 = base == 16 ? u("0x0200") : u("512");
            QTest::newRow(qPrintable(u("pid value") + b))
                << base << tcolor_delg::pid_value_html(256) << navyHex.arg(pid256) << pid256;
            // PID 8191 as the second argument means no PCR, whatever the first PID and the input
            // index are. A later row passes 8191 for both and expects the same words.
            QTest::newRow(qPrintable(u("pcr absent") + b))
                << base << tcolor_delg::pcr_caption(0x100, 8191, 3) << u("PCR отсутствует")
                << u("PCR отсутствует");
            // Input indexes start at 0 but are shown from 1, so index 0 reads as input 1. The
            // arrow is escaped as &lt;= in the markup and reads back as <=.
            QTest::newRow(qPrintable(u("pcr pair") + b))
                << base << tcolor_delg::pcr_caption(0x100, 0x200, 0)
                << pidLabel + u(" PCR ") + navyHex.arg(pid256) + u("&lt;=") + navyHex.arg(pid512) +
                       u(" (вход 1)")
                << u("PID PCR %1<=%2 (вход 1)").arg(pid256, pid512);
            const QString pid8191 = base == 16 ? u("0x1FFF") : u("8191");
            QTest::newRow(qPrintable(u("void pid absent") + b))
                << base << tcolor_delg::void_pid_caption(false)
                << u("<b>Нулевые пакеты</b> (") + pidLabel + u(" ") + navyHex.arg(pid8191) +
                       u(") (нет)")
                << u("Нулевые пакеты (PID %1) (нет)").arg(pid8191);
            // Samples the different name sources: PIDs with a name of their own (0, 20, 8191) and
            // three distinct fallbacks, where 5 is "reserved", 25 is "reserved for future use" and
            // 40 is "unknown".
            const struct
            {
                uint16_t pid;
                const char* name;
            } std_pids[] = {{5, "reserved"}, {25, "reserved for future use"}, {40, "unknown"},
                            {8191, "нулевые пакеты"}, {0, "PAT"}, {20, "TDT / TOT / ST"}};
            for (const auto& p : std_pids) {
                // Hexadecimal PIDs are padded to four upper-case digits while decimal ones are not
                // padded: 20 becomes 0x0014 or 20.
                const QString value = base == 16 ? QString::asprintf("0x%04X", p.pid)
                                                 : QString::number(p.pid);
                QTest::newRow(qPrintable(u("std pid %1").arg(p.pid) + b))
                    << base << tcolor_delg::std_pid_caption(p.pid)
                    << pidLabel + u(" ") + navyHex.arg(value) + u(" ") + u(p.name)
                    << u("PID %1 %2").arg(value, u(p.name));
            }
            // With an empty name the source is shown by its programme number, 0x0101 or 257. The
            // non-breaking space after the number sign keeps sign and value together.
            const QString pn = base == 16 ? u("0x0101") : u("257");
            QTest::newRow(qPrintable(u("source without name") + b))
                << base << tcolor_delg::source_caption(QString(), 1, 0x101)
                << u("Источник - <b><font color=\"#604060\">№&nbsp;%1</font></b> (вход 2)").arg(pn)
                << u("Источник - №\u00A0%1 (вход 2)").arg(pn);
            const QString ca = base == 16 ? u("0x0050") : u("80");
            QTest::newRow(qPrintable(u("ca unallocated") + b))
                << base << tcolor_delg::ca_system_caption(0x0050)
                << u("CA ID<font color=\"#000000\"> %1 (Unknown CA system) </font>").arg(ca)
                << u("CA ID %1 (Unknown CA system) ").arg(ca);
            const QString ca0b = base == 16 ? u("0x0B00") : u("2816");
            // The name is asked from the table instead of being spelled out, so the row checks how
            // the caption is put together and not the table's wording. The two-argument arg()
            // replaces both places in one pass, so a percent sign in the name could not be taken
            // for a placeholder.
            const QString name0b = dvb_ca_system_name(0x0B00);
            QTest::newRow(qPrintable(u("ca allocated") + b))
                << base << tcolor_delg::ca_system_caption(0x0B00)
                << u("CA ID<font color=\"#000000\"> %1 (%2) </font>").arg(ca0b, name0b)
                << u("CA ID %1 (%2) ").arg(ca0b, name0b);
            // The PCR note needs both flags. The rows "expair note off" and "expair pcr off" clear
            // one flag each and expect the caption without it.
            QTest::newRow(qPrintable(u("expair with note") + b))
                << base << tcolor_delg::expair_caption(0x100, 0x200, 1, true, true)
                << u("&nbsp;") + pidLabel + u(" ") + navyHex.arg(pid256) + u("&lt;=") +
                       navyHex.arg(pid512) + u(" (вход 2) (коррекция PCR)")
                << u("\u00A0PID %1<=%2 (вход 2) (коррекция PCR)").arg(pid256, pid512);
            const QString tag = base == 16 ? u("0x4D") : u("77");
            // The bytes are tag 4D, length 05 and five payload bytes. The caption counts the whole
            // descriptor, header included, hence 7 bytes.
            QTest::newRow(qPrintable(u("descriptor caption") + b))
                << base << tcolor_delg::descriptor_caption(common(QByteArray::fromHex("4D050102030405")).get(), true, false, false)
                << u("<font color=\"#a05000\">%1</font> short event descriptor (7 bytes)").arg(tag)
                << u("%1 short event descriptor (7 bytes)").arg(tag);
            // With the third argument false the title is plain text: the tag has no colour, and
            // the bold and colour flags after it have no effect.
            QTest::newRow(qPrintable(u("descriptor title without name") + b))
                << base << tcolor_delg::descriptor_title(0x4D, 16, false, true, true)
                << u("%1 short event descriptor").arg(tag) << u("%1 short event descriptor").arg(tag);
        }
        // From here on no Formats object is bound, and the expected numbers are hexadecimal: that
        // is what the builders fall back to without bound settings.
        QTest::newRow("pcr absent whatever the output") << 16 << tcolor_delg::pcr_caption(8191, 8191, 0)
                                                        << u("PCR отсутствует") << u("PCR отсутствует");
        QTest::newRow("cat empty") << 16 << tcolor_delg::cat_root_caption(0)
                                   << u("<b><font color=\"#400040\">CAT</font></b> <font color=\"#ff0000\">(нет дескрипторов)</font>")
                                   << u("CAT (нет дескрипторов)");
        QTest::newRow("cat 3") << 16 << tcolor_delg::cat_root_caption(3)
                               << u("<b><font color=\"#400040\">CAT</font></b> (дескрипторов 3)")
                               << u("CAT (дескрипторов 3)");
        // A negative count is treated as an empty table and gets the red note. The next row
        // expects a count of -1 to be shown as 0.
        QTest::newRow("nit other empty") << 16 << tcolor_delg::nit_root_caption(false, -2)
                                         << u("<b><font color=\"#400040\">NIT-other</font></b> <font color=\"#ff0000\">(нет транспондеров)</font>")
                                         << u("NIT-other (нет транспондеров)");
        QTest::newRow("nit desc root -1") << 16 << tcolor_delg::nit_desc_root_caption(-1)
                                          << u("Глобальные дескрипторы таблицы (0)")
                                          << u("Глобальные дескрипторы таблицы (0)");
        QTest::newRow("transponders root") << 16 << tcolor_delg::transponders_root_caption(2)
                                           << u("Список транспондеров (2)") << u("Список транспондеров (2)");
        QTest::newRow("void pid present") << 16 << tcolor_delg::void_pid_caption(true)
                                          << u("<b>Нулевые пакеты</b> (") + pidLabel + u(" ") + navyHex.arg(u("0x1FFF")) + u(")")
                                          << u("Нулевые пакеты (PID 0x1FFF)");
        QTest::newRow("expair note off") << 16 << tcolor_delg::expair_caption(0x100, 0x200, 0, true, false)
                                         << u("&nbsp;") + pidLabel + u(" ") + navyHex.arg(u("0x0100")) + u("&lt;=") + navyHex.arg(u("0x0200")) + u(" (вход 1)")
                                         << u("\u00A0PID 0x0100<=0x0200 (вход 1)");
        QTest::newRow("expair pcr off") << 16 << tcolor_delg::expair_caption(0x100, 0x200, 0, false, true)
                                        << u("&nbsp;") + pidLabel + u(" ") + navyHex.arg(u("0x0100")) + u("&lt;=") + navyHex.arg(u("0x0200")) + u(" (вход 1)")
                                        << u("\u00A0PID 0x0100<=0x0200 (вход 1)");
        // Colour depends on tag and context together. Tag 0x48 is green in context 16 but red in
        // context 2 below, while 0x80 has no information about its context and gets dark blue
        // without bold.
        QTest::newRow("title green") << 16 << tcolor_delg::descriptor_title(0x48, 16, true, true, true)
                                     << u("<font color=\"#a05000\">0x48</font> <font color=\"#008000\"><b>service descriptor</b></font>")
                                     << u("0x48 service descriptor");
        QTest::newRow("title no information") << 16 << tcolor_delg::descriptor_title(0x80, 16, true, true, true)
                                              << u("<font color=\"#a05000\">0x80</font> <font color=\"#000040\">User defined type descriptor</font>")
                                              << u("0x80 User defined type descriptor");
        QTest::newRow("title not allowed") << 16 << tcolor_delg::descriptor_title(0x48, 2, true, true, true)
                                           << u("<font color=\"#a05000\">0x48</font> <font color=\"#ff0000\"><b>service descriptor</b></font>")
                                           << u("0x48 service descriptor");
        QTest::newRow("title bold registered") << 16 << tcolor_delg::descriptor_title(0x09, 4, true, true, true)
                                               << u("<font color=\"#a05000\">0x09</font> <font color=\"#008000\"><b>CA descriptor</b></font>")
                                               << u("0x09 CA descriptor");
        // Same tag and context as the row above, with the last two flags off: the name loses both
        // bold and green, and only the tag keeps its colour.
        QTest::newRow("title plain") << 16 << tcolor_delg::descriptor_title(0x09, 4, true, false, false)
                                     << u("<font color=\"#a05000\">0x09</font> CA descriptor")
                                     << u("0x09 CA descriptor");
        const QString caName = dvb_ca_system_name(0x0B00);
        const QString caText = u("CA ID<font color=\"#000000\"> 0x0B00 (%1) </font>").arg(caName);
        // After tag and length come the CA system id 0B00 and a 16-bit field whose low 13 bits are
        // the PID: 0xE100 & 0x1FFF = 0x0100. The rest is private data that does not appear in the
        // captions.
        const QByteArray ca = QByteArray::fromHex("090A0B00E10001020304");
        // The context picks the word: 4 gives EMM, while 1 in the next row gives ECM for the same
        // bytes. An output flag of 0 shows the descriptor's own PID alone.
        QTest::newRow("ca detail cat source") << 16 << tcolor_delg::ca_detail_caption(common(ca, 4, 0).get())
                                              << u("<font color=\"#209030\">PID</font> <font color=\"#000000\">EMM</font> ") + navyHex.arg(u("0x0100")) + u(", ") + caText
                                              << u("PID EMM 0x0100, CA ID 0x0B00 (%1) ").arg(caName);
        QTest::newRow("ca detail pmt source") << 16 << tcolor_delg::ca_detail_caption(common(ca, 1, 0).get())
                                              << u("<font color=\"#209030\">PID</font> <font color=\"#000000\">ECM</font> ") + navyHex.arg(u("0x0100")) + u(", ") + caText
                                              << u("PID ECM 0x0100, CA ID 0x0B00 (%1) ").arg(caName);
        // 0xFFFF & 0x1FFF is 0x1FFF, that is 8191, the value for no PID. The caption then starts
        // with the CA system and says at the end that the ECM is absent.
        QTest::newRow("ca detail source no pid") << 16 << tcolor_delg::ca_detail_caption(common(QByteArray::fromHex("09040B00FFFF"), 2, 0).get())
                                                 << caText + u("; <font color=\"#000000\">ECM</font> отсутствует")
                                                 << u("CA ID 0x0B00 (%1) ; ECM отсутствует").arg(caName);
        // With output flag 1 the PID from the bytes stands on the left and the PID from the
        // reference on the right. Input index 2 is shown as input 3.
        QTest::newRow("ca detail output") << 16 << tcolor_delg::ca_detail_caption(common(ca, 4, 1, {0x200, 2}).get())
                                          << u("<font color=\"#209030\">PID</font> <font color=\"#000000\">EMM</font> ") + navyHex.arg(u("0x0100")) + u("&lt;=") + navyHex.arg(u("0x0200")) + u(" (вход 3), ") + caText
                                          << u("PID EMM 0x0100<=0x0200 (вход 3), CA ID 0x0B00 (%1) ").arg(caName);
        // For output the reference decides: its PID of 8191 means absent, although the bytes still
        // carry 0x0100.
        QTest::newRow("ca detail output no pid") << 16 << tcolor_delg::ca_detail_caption(common(ca, 2, 1, {8191, 2}).get())
                                                 << caText + u("; <font color=\"#000000\">ECM</font> отсутствует")
                                                 << u("CA ID 0x0B00 (%1) ; ECM отсутствует").arg(caName);
        // Three payload bytes end in the middle of the PID field, so the descriptor cannot be read
        // and the caption is empty.
        QTest::newRow("ca detail invalid") << 16 << tcolor_delg::ca_detail_caption(common(QByteArray::fromHex("09030B00E1"), 4, 0).get())
                                           << QString() << QString();
        // Only output flags 0 and 1 give a caption in these rows; 2 yields an empty string.
        QTest::newRow("ca detail other flag") << 16 << tcolor_delg::ca_detail_caption(common(ca, 4, 2).get())
                                              << QString() << QString();
        QTest::newRow("legend 0") << 16 << tcolor_delg::context_legend(0) << QString() << QString();
        // Compared character by character, so the spacing and the order of the tags here must
        // follow the builder exactly.
        QString legend = u("<table border=\"0\"  cellspacing=\"1\" cellpadding=\"2\">");
        const char* const legend_rows[][2] = {{"#008000", "Допустим в контексте"},
                                              {"#ff0000", "Недопустим в контексте"},
                                              {"#000040", "Нет информации о допустимости в контексте"}};
        // Three colours with two rows each: the bold sample stands for descriptors that have a
        // structure editor, the plain one for those without.
        for (const auto& row : legend_rows) {
            legend += u("<tr><td><b><font color=\"%1\">descriptor</font></b></td><td>%2 PMT; имеется редактор структуры</td></tr>").arg(u(row[0]), u(row[1]));
            legend += u("<tr><td><font color=\"%1\">descriptor</font><td>%2 PMT; редактор структуры отсутствует</td></tr>").arg(u(row[0]), u(row[1]));
        }
        legend += u("</table>");
        QTest::newRow("legend 1") << 16 << tcolor_delg::context_legend(1) << legend << QString();
        QTest::newRow("programme no type") << 16 << tcolor_delg::programme_caption(1, 2, -1)
                                           << u("<font color=\"#604060\">№ 0x0001&lt;=0x0002</font>, тип - нет информации")
                                           << u("№ 0x0001<=0x0002, тип - нет информации");
        QTest::newRow("stream") << 16 << tcolor_delg::stream_caption(0x100, 0x200, 0x0F, 0)
                                << u("&nbsp;") + pidLabel + u(" ") + navyHex.arg(u("0x0100")) + u("&lt;=") + navyHex.arg(u("0x0200")) + u(" (вход 1), тип - <b><font color=\"#008000\">0x0F</font></b> Audio")
                                << u("\u00A0PID 0x0100<=0x0200 (вход 1), тип - 0x0F Audio");
        QTest::newRow("streams none") << 16 << tcolor_delg::src_streams_parent_caption(0)
                                      << u("<b><font color=\"#ff0000\">Нет ссылок на элементарные потоки программы</font></b>")
                                      << u("Нет ссылок на элементарные потоки программы");
        QTest::newRow("input") << 16 << tcolor_delg::src_input_caption(2)
                               << u("<b><font color=\"#000080\">Вход 3</font></b>") << u("Вход 3");
        QTest::newRow("muxer expairs") << 16 << tcolor_delg::muxer_expairs_root_caption(1, 4)
                                       << u("<b><font color=\"#000000\">Дополнительные (unmapped)</font> <font color=\"#209030\">PID-ы</font></b> (1/4)")
                                       << u("Дополнительные (unmapped) PID-ы (1/4)");
        QTest::newRow("transponder") << 16 << tcolor_delg::transponder_caption(0x22)
                                     << u("Транспондер transport_stream_id: <font color=\"#000080\"><b>0x0022</b></font>")
                                     << u("Транспондер transport_stream_id: 0x0022");
        QTest::newRow("pmt bitrate") << 16 << tcolor_delg::pmt_bitrate_caption()
                                     << u("<font color=\"#808080\"><b>PMT</b></font>  (summary, for bitrate only)")
                                     << u("PMT  (summary, for bitrate only)");
        // Rates are divided by a million and given two decimals: 1500000 becomes 1.50. If one rate
        // is negative, as in the next row, the whole text is empty.
        QTest::newRow("bitrate pair") << 16 << tcolor_delg::bitrate_pair_text(1500000, 2000000)
                                      << u("1.50/2.00 <b>Mbps</b>") << u("1.50/2.00 Mbps");
        QTest::newRow("bitrate pair negative") << 16 << tcolor_delg::bitrate_pair_text(-1, 5)
                                               << QString() << QString();
        // One usage record serves three rows. Each caption is a finished string when its row is
        // added, so changing the kind afterwards does not alter the earlier rows.
        svc_pid_usage ecm;
        ecm.kind = svc_pid_usage::stream_ca;
        ecm.stream_pid = 0x44;
        ecm.ca_system_id = 0x0B00;
        ecm.programme_name = u("A");
        ecm.programme_number = 7;
        QTest::newRow("pid use stream ca") << 16 << tcolor_delg::pid_use_caption(0x100, ecm, true)
                                           << pidLabel + u(" ") + navyHex.arg(u("0x0100")) + u(" ECM потока с ") + pidLabel + u(" ") + navyHex.arg(u("0x0044"))
                                           << u("PID 0x0100 ECM потока с PID 0x0044");
        QTest::newRow("table pid detail stream ca") << 16 << tcolor_delg::tablepid_detail_caption(ecm)
                                                    << caText + u(", программа <b><font color=\"#604060\">A</font></b>, <font color=\"#604060\">№ 0x0007</font>")
                                                    << u("CA ID 0x0B00 (%1) , программа A, № 0x0007").arg(caName);
        // A kind without a caption of its own: the result is a fixed text for an unknown type,
        // with no PID in it.
        ecm.kind = 42;
        QTest::newRow("pid use unknown") << 16 << tcolor_delg::pid_use_caption(0x100, ecm, false)
                                         << u("Неизвестный тип PID-а") << u("Неизвестный тип PID-а");
    }

    void builders()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QFETCH(QString, text);
        QCOMPARE(html, expected);
        // The fetched text is a local copy, so it can be changed in place. Its U+00A0 become
        // blanks to match toPlainText(), and a leading one is then trimmed on both sides.
        if (!text.isEmpty())
            QCOMPARE(collapse(plain(html)), collapse(text.replace(QChar(0xA0), QLatin1Char(' '))));
    }

    // The builders read the display formats on every call.
    void formats_follow_settings()
    {
        {
            // The inner braces end this guard before the next is created. The same call then has
            // to give 0x0100 instead of 256, which would fail if a builder remembered the first
            // format.
            Formats f(10);
            QCOMPARE(tcolor_delg::pid_value_html(256), navyHex.arg(u("256")));
        }
        Formats f(16);
        QCOMPARE(tcolor_delg::pid_value_html(256), navyHex.arg(u("0x0100")));
    }

    // Checks the formatting the rich-text engine ends up with, not the markup, so it would survive
    // a change of tag order. No format is bound here, hence the hexadecimal search values.
    void value_run_format_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("color");
        QTest::newRow("pid") << tcolor_delg::pid_value_html(256) << u("0x0100") << true << QColor(0, 0, 0x80);
        QTest::newRow("programme number") << tcolor_delg::programme_number_html(5) << u("0x0005") << false << QColor(0x60, 0x40, 0x60);
        QTest::newRow("stream type") << tcolor_delg::stream_type_html(0x1B) << u("0x1B") << true << QColor(0, 0x80, 0);
        QTest::newRow("cat empty word") << tcolor_delg::cat_root_caption(0) << u("нет дескрипторов") << false << QColor(0xff, 0, 0);
        QTest::newRow("table name") << tcolor_delg::tot_root_caption(1) << u("TOT") << true << QColor(0x40, 0, 0x40);
        QTest::newRow("detail") << tcolor_delg::network_id_caption(0x3001) << u("0x3001") << true << QColor(0, 0, 0x80);
        QTest::newRow("fec") << tcolor_delg::fec_label() << u("FEC") << true << QColor(0xa0, 0x50, 0);
    }

    void value_run_format()
    {
        QFETCH(QString, html);
        QFETCH(QString, value);
        QFETCH(bool, bold);
        QFETCH(QColor, color);
        QTextCharFormat format;
        // Stops the row when the value is not found, so the checks below do not compare a default
        // format.
        QVERIFY(fragment_format(html, value, &format));
        QCOMPARE(format.fontWeight() >= QFont::Bold, bold);
        QCOMPARE(format.foreground().color(), color);
    }

    // Outside names come back literally: escaped once, loading nothing.
    void names_escaped_once()
    {
        // Holds a tag, an ampersand and blanks, so both missing and doubled escaping would change
        // what is read back.
        const QString name = u("<img src=x> & <b>");
        // The name as the document should store it, with U+00A0 in place of blanks, which shows
        // that the captions keep a name from breaking across lines.
        const QString raw = QString(name).replace(QLatin1Char(' '), QChar(0xA0));
        svc_pid_usage pmt;
        pmt.kind = svc_pid_usage::pmt;
        pmt.programme_name = name;
        pmt.programme_number = 3;
        const QString captions[] = {tcolor_delg::service_name_html(name),
                                    tcolor_delg::source_caption(name, 0, 3),
                                    tcolor_delg::programme_ref_html(name, 3),
                                    tcolor_delg::pid_use_caption(0x30, pmt, true)};
        for (const QString& html : captions) {
            // A fresh probe for each caption, so a recorded request belongs to the caption being
            // checked.
            ProbeDocument doc;
            doc.setHtml(html);
            // toPlainText folds non-breaking spaces; the raw text keeps them
            QVERIFY2(doc.toPlainText().contains(name), qPrintable(doc.toPlainText()));
            QVERIFY2(doc.toRawText().contains(raw), qPrintable(doc.toRawText()));
            // If the name were parsed as markup, the img tag would become an image with a source
            // to load instead of plain text.
            QVERIFY(doc.asked.isEmpty());
            QVERIFY(!html.contains(u("<img")));
        }
        // These two builders take text that is already HTML. The entity must read back as a single
        // ampersand; escaping it again would show "a&amp;b".
        QCOMPARE(plain(tcolor_delg::network_name_caption(u("a&amp;b"))), u("Название сети: a&b"));
        QCOMPARE(plain(tcolor_delg::detail_caption(u("a&amp;b"))), u("a&b"));
    }

    void colours()
    {
        QCOMPARE(tcolor_delg::bg_light_red(), QColor(255, 240, 240));
        QCOMPARE(tcolor_delg::bg_light_green(), QColor(240, 255, 240));
        QCOMPARE(tcolor_delg::bg_light_grey(), QColor(246, 246, 246));
        QCOMPARE(tcolor_delg::bg_pale_green(), QColor(224, 240, 224));
        for (const QColor& c : {tcolor_delg::bg_light_red(), tcolor_delg::bg_light_green(),
                                tcolor_delg::bg_light_grey(), tcolor_delg::bg_pale_green()})
            QCOMPARE(c.alpha(), 255);
        // The bytes are red, green and blue from high to low: 0x12, 0x34 and 0x56. The value
        // carries no alpha, and the colour must still come out opaque.
        QCOMPARE(tcolor_delg::color_from_rgb(0x123456), QColor(0x12, 0x34, 0x56, 255));
        QCOMPARE(tcolor_delg::color_from_rgb(0x7F00FF).alpha(), 255);
    }

    void install_twice()
    {
        QTreeWidget tree;
        tcolor_delg::install(&tree);
        // A QPointer turns null when its object is destroyed, which lets the test see whether the
        // second install removes the first delegate.
        QPointer<QAbstractItemDelegate> first = tree.itemDelegate();
        QVERIFY(qobject_cast<tcolor_delg*>(first.data()));
        tcolor_delg::install(&tree);
        // Qt views do not own their delegate and setItemDelegate() does not delete the previous
        // one, so install() has to do that itself or delegates would pile up on the tree.
        QVERIFY(first.isNull());
        QVERIFY(qobject_cast<tcolor_delg*>(tree.itemDelegate()));
        QCOMPARE(tree.findChildren<tcolor_delg*>().size(), 1);
        // The tree as parent is what destroys the delegate in the end, together with the widget.
        QCOMPARE(tree.itemDelegate()->parent(), &tree);
    }

    void empty_text_paints_selection_only()
    {
        const QImage selected = paint_caption(QString(), true, 100);
        const QRect cell(0, 0, 100, 20);
        // The highlight must fill the cell exactly, 100 * 20 = 2000 pixels, even though there is
        // no text to draw.
        QCOMPARE(count_pixels(selected, cell, [](QRgb p) { return p == qRgb(255, 255, 160); }),
                 cell.width() * cell.height());
        QCOMPARE(count_pixels(selected, QRect(100, 0, 300, 40), is_ink), 0);
        // Here a pixel that is not exactly white counts, so pale yellow spilling below the cell
        // would be noticed too.
        QCOMPARE(count_pixels(selected, QRect(0, 20, 100, 20), [](QRgb p) { return p != qRgb(255, 255, 255); }), 0);
        // Without a selection an empty caption must leave the image untouched.
        const QImage plain_img = paint_caption(QString(), false, 100);
        QCOMPARE(count_pixels(plain_img, plain_img.rect(), [](QRgb p) { return p != qRgb(255, 255, 255); }), 0);
    }

    void value_bold_and_navy_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("not selected") << false;
        QTest::newRow("selected") << true;
    }

    void value_bold_and_navy()
    {
        QFETCH(bool, selected);
        const QString bold = tcolor_delg::pid_value_html(256);
        // Same text and colour as the builder's value but without the bold tag, so a difference in
        // ink can only come from the weight.
        const QString thin = u("<font color=\"#000080\">0x0100</font>");
        const QImage a = paint_caption(bold, selected, 200);
        const QImage b = paint_caption(thin, selected, 200);
        const int navy_bold = count_pixels(a, a.rect(), is_navy);
        // A low threshold that leaves room for different fonts and anti-aliasing. The selected row
        // also shows that the navy is not replaced by the black highlighted-text colour.
        QVERIFY2(navy_bold > 20, qPrintable(QString::number(navy_bold)));
        // bold strokes cover more of the cell than the same run drawn plain
        QVERIFY(count_pixels(a, a.rect(), is_ink) > count_pixels(b, b.rect(), is_ink));
    }

    void wide_caption_runs_past_cell()
    {
        // The navy value is put last on purpose: navy pixels at the far end prove that the caption
        // is drawn to its end and not cut off earlier.
        const QString caption = tcolor_delg::cat_root_caption(0) + u(" ") + tcolor_delg::pid_value_html(8191);
        const QImage img = paint_caption(caption, false, 40, {600, 60});
        QTextDocument doc;
        doc.setHtml(caption);
        const int natural = int(doc.idealWidth());
        // Makes sure the caption really is much wider than the 40 pixel cell; otherwise the checks
        // below would prove nothing.
        QVERIFY(natural > 100);
        // ink beyond the cell, up to the caption's own width
        QVERIFY(count_pixels(img, QRect(41, 0, 559, 60), is_ink) > 0);
        // Looks at the last 30 pixels of the caption's natural width, where the end of 0x1FFF must
        // lie.
        QVERIFY(count_pixels(img, QRect(natural - 30, 0, 30, 60), is_navy) > 0);
        // one line: nothing below the first line's height
        const int line = QFontMetrics(QFont()).height();
        // Four pixels of slack allow for a small offset of the text. Ink lower than that would be
        // a second line, so the caption was not wrapped.
        QCOMPARE(count_pixels(img, QRect(0, line + 4, 600, 60 - line - 4), is_ink), 0);
        QVERIFY(!doc.toPlainText().contains(QChar(0x2026)));
    }

    // What a user sees: a tree of captions drawn by the delegate, selected row included.
    void screenshot()
    {
        ttreewidget tree;
        tree.setColumnCount(2);
        tree.setHeaderLabels({u("Поток"), u("Битрейт")});
        // The delegate has to be in place before the tree is shown, or the cells would display the
        // markup as text.
        tcolor_delg::install(&tree);
        auto* root = new ttreewidget_item(1101);
        root->setText(0, tcolor_delg::src_input_caption(0));
        auto* cat = new ttreewidget_item(1015);
        cat->setText(0, tcolor_delg::cat_root_caption(0));
        auto* pid = new ttreewidget_item(1105);
        pid->setText(0, tcolor_delg::std_pid_caption(0x10));
        pid->setText(1, tcolor_delg::bitrate_pair_text(1500000, 2000000));
        auto* stream = new ttreewidget_item(1106);
        stream->setText(0, tcolor_delg::stream_caption(0x100, 0x200, 0x1B, 0));
        root->addChildren({cat, pid, stream});
        // The tree takes ownership of the root, and the root already owns its three children, so
        // none of the items is deleted here.
        tree.addTopLevelItem(root);
        // Must follow the insertion, since only items already in the tree are expanded. Collapsed
        // children would have no row to grab or measure.
        tree.expandAll();
        // A known width of the first column; the check on the stream row below relies on the edge
        // at 300.
        tree.header()->resizeSection(0, 300);
        tree.resize(520, 200);
        tree.show();
        // Nothing can be grabbed reliably before the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        root->setSelected(true);
        QCoreApplication::processEvents();
        // Grabs the viewport without the header, so visualItemRect(), which uses viewport
        // coordinates, can index the image directly at a device pixel ratio of 1.
        const QImage shot = tree.viewport()->grab().toImage();
        const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + QGuiApplication::platformName();
        // save() does not create directories. mkpath() makes the missing levels and also succeeds
        // when the path already exists.
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + u("/tcolor_delg_captions.png")));
        const auto row_of = [&tree](QTreeWidgetItem* item) { return tree.visualItemRect(item); };
        const QRect catRow = row_of(cat);
        // Takes pure red with a margin for anti-aliasing. Only the root row is selected, so this
        // row has its normal background.
        QVERIFY2(count_pixels(shot, catRow, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80; }) > 10,
                 "the empty CAT shows red");
        const QRect pidRow = row_of(pid);
        // Trims the row to a width of 400: from a width w it takes away w - 400. That covers the
        // first column and the start of the second.
        QVERIFY2(count_pixels(shot, pidRow.adjusted(0, 0, -(pidRow.width() - 400), 0), is_navy) > 10,
                 "the PID value shows navy");
        // the stream caption, wider than its column, runs to the column's edge on one line:
        // neither wrapped nor shortened with an ellipsis
        const QRect streamRow = row_of(stream);
        // Columns 285 to 299 are the last 15 pixels of the 300 pixel column; ink there shows that
        // the text reaches the edge.
        QVERIFY(count_pixels(shot, QRect(285, streamRow.top(), 15, streamRow.height()), is_ink) > 0);
        // The stream item is the last row, so ink below it could only be text wrapped out of the
        // row. bottom() is inclusive, which explains the + 1 and the - 1.
        QCOMPARE(count_pixels(shot, QRect(0, streamRow.bottom() + 1, 520, shot.height() - streamRow.bottom() - 1), is_ink), 0);
        // no text is drawn as raw markup
        QVERIFY(tree.topLevelItem(0)->text(0).startsWith(u("<b>")));
    }
};

// Creates the QApplication that the widgets and fonts need, then runs the slots. The generated
// .moc is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestTcolorDelg)
#include "test_tcolor_delg.moc"
